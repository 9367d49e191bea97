#include "game/objects/SimpleProjectile.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(SimpleProjectile, "SimpleProjectile") {
    t.Base<Projectile>("Projectile");
    t.Field("DestroyEffect", &SimpleProjectile::DestroyEffect);
    t.Field("timeToLive", &SimpleProjectile::timeToLive);
    t.Field("soundHitEnemy", &SimpleProjectile::soundHitEnemy);
    t.Field("soundHitEnemyVolume", &SimpleProjectile::soundHitEnemyVolume);
    t.Field("soundHitNothing", &SimpleProjectile::soundHitNothing);
    t.Field("soundHitNothingVolume", &SimpleProjectile::soundHitNothingVolume);
    t.Op("DestroyProjectile", &SimpleProjectile::DestroyProjectile);
}

namespace {
/// Closer than this (units, in the plane) the homing target counts as reached.
constexpr float kReachedDistance = 0.1f;
}  // namespace

void SimpleProjectile::OnEnable() {
    isDestroy = false;
    isDetect = false;
    timeLiveCounter = timeToLive;
}

void SimpleProjectile::Update() {
    const float dt = Time::deltaTime();
    // 1. Ageing: an ended life ends the frame, before any movement or probe.
    timeLiveCounter -= dt;
    if (timeLiveCounter <= 0) {
        DestroyProjectile();
        return;
    }

    if (!isDetect && isUseRadar) {
        // 2. Looking for something to home on, drifting along the launch direction meanwhile.
        RadarSearch();
        const Vector2 step = Vector2(Direction_.x + InitialVelocity_.x, Direction_.y) * (Speed * dt);
        transform().Translate(Vector3(step.x, step.y, 0), Space::World);
    } else if (GameObject* homing = target.get()) {
        // 3. Homing.
        HomeOnTarget(*homing);
    } else {
        // 4. A target found and since lost (gone or reached) ends the flight here, as a hidden
        // object rather than a destroyed one.
        if (isDetect) {
            if (GameObject* effect = DestroyEffect.get()) {
                Instantiate(*effect, transform().position(), Quaternion::identity());
            }
            gameObject().SetActive(false);
        }
        // Ordinary flight along the object's own x axis, which Initialize aimed.
        transform().Translate(Vector3(Speed * dt, 0, 0), Space::Self);
    }

    ContactProbe();  // 5
}

void SimpleProjectile::RadarSearch() {
    const Vector3 p = transform().position();
    const Vector2 centre(p.x + Direction_.x * radarRadius, p.y + Direction_.y * radarRadius);
    const RaycastHit2D hit =
        Physics2D::CircleCast(centre, radarRadius, Vector2::zero(), 0, LayerCollision.value);
    GameObject* found = hit.gameObject();
    if (!found) return;
    if (found->layer() == LayerMask::NameToLayer("Platform")) return;
    if (auto* other = found->GetComponent<SimpleProjectile>(); other && other->Owner_ == Owner_) return;
    isDetect = true;
    target = Ref<GameObject>(found);
}

void SimpleProjectile::HomeOnTarget(const GameObject& homing) {
    const Vector3 p = transform().position();
    const Vector3 goal = homing.transform().position();
    const Vector2 moved =
        Vector2::MoveTowards(Vector2(p.x, p.y), Vector2(goal.x, goal.y), Speed * Time::deltaTime());
    transform().position(Vector3(moved.x, moved.y, 0));
    // The picture faces the target; the probe keeps the launch direction.
    float angle = std::atan2(goal.y - moved.y, goal.x - moved.x) * Mathf::Rad2Deg;
    if (angle < 0) angle -= 180;
    transform().rotation(Quaternion::AngleAxis(angle, Vector3(0, 0, 1)));
    if (Vector2::Distance(moved, Vector2(goal.x, goal.y)) < kReachedDistance) target = {};
}

void SimpleProjectile::DestroyProjectile() {
    if (isDestroy) return;
    isDestroy = true;
    if (GameObject* effect = DestroyEffect.get()) {
        Instantiate(*effect, transform().position(), effect->transform().rotation());
    }
    Destroy(&gameObject());
}

void SimpleProjectile::OnCollideTakeDamage(const RaycastHit& other, ICanTakeDamage& takedamage) {
    if (isDestroy) return;
    takedamage.TakeDamage(Damage, Vector2::zero(), Owner(), other.point);
    SoundManager::PlaySfx(soundHitEnemy, soundHitEnemyVolume);
    DestroyProjectile();
}

void SimpleProjectile::OnCollideOther(const RaycastHit& other) {
    // Projectiles of two shooters wipe each other out.
    if (GameObject* met = other.gameObject(); met && met->GetComponent<Projectile>()) Destroy(met);
    SoundManager::PlaySfx(soundHitNothing, soundHitNothingVolume);
    DestroyProjectile();
}

void SimpleProjectile::TakeDamage(int, Vector2, GameObject*, Vector3) {
    SoundManager::PlaySfx(soundHitNothing, soundHitNothingVolume);
    DestroyProjectile();
}
