#include "game/objects/Block.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/SoundManager.h"

using namespace engine;

[[maybe_unused]] static const bool kBlockTyleRegistered = Registry::RegisterEnum<Block::BlockTyle>(
    "BlockTyle", {{"Destroyable", Block::BlockTyle::Destroyable}, {"Rocky", Block::BlockTyle::Rocky}});

REGISTER_COMPONENT(Block, "Block") {
    t.Field("blockTyle", &Block::blockTyle);
    t.Field("enemiesLayer", &Block::enemiesLayer);
    t.Field("maxHit", &Block::maxHit);
    t.Field("pushEnemyUp", &Block::pushEnemyUp);
    t.Field("DestroyEffect", &Block::DestroyEffect);
    t.Field("Treasure", &Block::Treasure);
    t.Field("spawnLocalPos", &Block::spawnLocalPos);
    t.Field("rockyBock", &Block::rockyBock);
    t.Field("soundDestroy", &Block::soundDestroy);
    t.Field("soundDestroyVolume", &Block::soundDestroyVolume);
    t.Field("soundSpawn", &Block::soundSpawn);
    t.Field("soundSpawnVolume", &Block::soundSpawnVolume);
    t.Op("BoxHit", &Block::BoxHit);
    t.Op("CheckEnemiesOnTop", &Block::CheckEnemiesOnTop);
}

namespace {

/// Damage a hit from below does to what stands around the block: anything is enough.
constexpr int kStrikeDamage = 10000;
/// The enemy strike sweeps this far up (units).
constexpr float kStrikeReach = 1;
/// A reward's collision box (units) and its throw: x speed in [−2, 2], y speed in [3, 6].
constexpr float kTreasureBox = 0.5f;
constexpr float kThrowSideways = 2;
constexpr float kThrowUpMin = 3, kThrowUpMax = 6;
/// Thickness of the slabs that sweep the strike's region (units).
constexpr float kSlab = 0.001f;

/// Every collider on `mask` that a box of `halfExtents` at `centre` meets while sweeping `reach`
/// straight up, once each, nearest first: what it overlaps where it starts included. A sweep
/// passes over the shapes it starts inside, so the region (the start box stretched up by `reach`)
/// is swept by two thin slabs, one up from its floor and one down from its roof: a shape is
/// missed only when it crosses both, taller than the whole region.
void CollidersInRisingBox(const Vector3& centre, const Vector3& halfExtents, float reach, uint32_t mask,
                          std::vector<RaycastHit>& out) {
    out.clear();
    const float bottom = centre.y - halfExtents.y;
    const float top = centre.y + halfExtents.y + reach;
    const Vector3 slab(halfExtents.x, kSlab, halfExtents.z);
    std::vector<RaycastHit> up, down;
    Physics::BoxCastAll(Vector3(centre.x, bottom, centre.z), slab, Vector3::up(), up, Quaternion::identity(),
                        top - bottom, mask);
    Physics::BoxCastAll(Vector3(centre.x, top, centre.z), slab, Vector3::down(), down, Quaternion::identity(),
                        top - bottom, mask);
    for (const RaycastHit& hit : up) out.push_back(hit);
    for (const RaycastHit& hit : down) {
        const bool known = std::any_of(out.begin(), out.end(),
                                       [&](const RaycastHit& h) { return h.colliderId == hit.colliderId; });
        if (!known) out.push_back(hit);
    }
}

}  // namespace

void Block::Start() {
    anim = Ref<Animator>(GetComponent<Animator>());
    currentHitLeft = maxHit >= 2 ? maxHit : 1;
}

std::string Block::ValidateContent() const {
    if (blockTyle == BlockTyle::Rocky && !rockyBock) return "a Rocky block needs its rockyBock replacement";
    return "";
}

void Block::BoxHit() {
    if (isWaitNextHit || currentHitLeft <= 0) return;
    StartCoroutine(BoxHitCo());
}

void Block::TakeDamage(int, Vector2, GameObject*, Vector3) {
    BoxHit();
}

Routine Block::BoxHitCo() {
    isWaitNextHit = true;                                // 1
    const bool rewarded = SpawnTreasure();               // 2
    CheckEnemiesOnTop();                                 // 3
    if (Animator* a = anim.get()) a->SetTrigger("hit");  // 4
    currentHitLeft -= 1;                                 // 5
    if (currentHitLeft <= 0) LastHit(rewarded);          // 7
    // 6. A hit lasts at least a frame: a second hit in the same frame counts for nothing.
    co_await NextFrame{};
    isWaitNextHit = false;
}

bool Block::SpawnTreasure() {
    if (Treasure.empty()) return false;
    const int index = Random::Range(0, int(Treasure.size()));
    GameObject* reward = Treasure[size_t(index)].get();
    if (!reward) return false;
    GameObject* copy = Instantiate(*reward, transform().position() + spawnLocalPos, Quaternion::identity());
    if (!copy) return false;
    // A little throw: the reward jumps out and tumbles down to be picked up.
    auto* body = copy->AddComponent<Rigidbody>();
    auto* box = copy->AddComponent<BoxCollider>();
    if (box) box->size = Vector3(kTreasureBox, kTreasureBox, kTreasureBox);
    if (body) {
        body->freezeRotation(true);
        body->velocity(Vector3(Random::Range(-kThrowSideways, kThrowSideways),
                               Random::Range(kThrowUpMin, kThrowUpMax), 0));
    }
    SoundManager::PlaySfx(soundSpawn, soundSpawnVolume);
    return true;
}

void Block::CheckEnemiesOnTop() {
    const auto* box = GetComponent<BoxCollider>();
    if (!box) {
        Log::Error("Block on '" + gameObject().Path() +
                   "' has no BoxCollider to measure the enemy strike by");
        return;
    }
    // Half extents equal to the block's whole size: the box is twice the block each way.
    const Vector3 halfExtents = Vector3::Scale(box->size, transform().lossyScale());
    std::vector<RaycastHit> hits;
    CollidersInRisingBox(transform().position(), halfExtents, kStrikeReach, enemiesLayer.value, hits);
    // An enemy with two shapes is one enemy: it is struck once.
    std::vector<ObjectId> struck;
    for (const RaycastHit& hit : hits) {
        GameObject* other = hit.gameObject();
        if (!other || std::find(struck.begin(), struck.end(), other->id()) != struck.end()) continue;
        auto* target = other->GetComponent<ICanTakeDamage>();
        if (!target) continue;
        struck.push_back(other->id());
        target->TakeDamage(kStrikeDamage, Vector2(0, pushEnemyUp), &gameObject(), hit.point);
    }
}

void Block::LastHit(bool rewarded) {
    const Vector3 position = transform().position();
    if (blockTyle == BlockTyle::Rocky) {
        if (GameObject* replacement = rockyBock.get())
            Instantiate(*replacement, position, Quaternion::identity());
        else
            Log::Error("Rocky block '" + gameObject().Path() + "' has no rockyBock to leave behind");
    } else {
        if (!rewarded) SoundManager::PlaySfx(soundDestroy, soundDestroyVolume);
        if (GameObject* effect = DestroyEffect.get()) Instantiate(*effect, position, Quaternion::identity());
    }
    Destroy(&gameObject());
}
