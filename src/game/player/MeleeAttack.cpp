#include "game/player/MeleeAttack.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/level/SoundManager.h"
#include "game/objects/ICanTakeDamage.h"

using namespace engine;

REGISTER_COMPONENT(MeleeAttack, "MeleeAttack") {
    t.Field("CollisionMask", &MeleeAttack::CollisionMask);
    t.Field("multiDamage", &MeleeAttack::multiDamage);
    t.Field("damageToGive", &MeleeAttack::damageToGive);
    t.Field("MeleePoint", &MeleeAttack::MeleePoint);
    t.Field("areaSize", &MeleeAttack::areaSize);
    t.Field("attackRate", &MeleeAttack::attackRate);
    t.Field("attackAfterTime", &MeleeAttack::attackAfterTime);
    t.Field("standingTime", &MeleeAttack::standingTime);
    t.Field("hitFX", &MeleeAttack::hitFX);
    t.Field("meleeAttackSound", &MeleeAttack::meleeAttackSound);
    t.Field("hitSound", &MeleeAttack::hitSound);
}

bool MeleeAttack::Attack() {
    if (Time::time() <= nextAttack) return false;
    nextAttack = Time::time() + attackRate;
    StartCoroutine(CheckTargetCo(attackAfterTime));
    SoundManager::PlaySfx(meleeAttackSound);
    return true;
}

Routine MeleeAttack::CheckTargetCo(float delay) {
    co_await WaitForSeconds{delay};  // 1
    const GameObject* point = MeleePoint.get();
    if (!point) {
        Log::Error("MeleeAttack on '" + gameObject().Path() + "' has no MeleePoint: the strike is lost");
        co_return;
    }
    // 2. What is in reach; nothing at all: no effect, no sound.
    const Vector3 centre = point->transform().position();
    const std::vector<Collider*> inReach = Physics::OverlapSphere(centre, areaSize, CollisionMask.value);
    if (inReach.empty()) co_return;
    // 3. Damageable things take the hit (the first one only, unless multiDamage); the rest are
    // passed over. A struck object is removed at the end of the frame, so the list stays valid.
    for (Collider* collider : inReach) {
        auto* target = collider->gameObject().GetComponent<ICanTakeDamage>();
        if (!target) continue;
        target->TakeDamage(damageToGive, Vector2::zero(), &gameObject(), centre);
        if (!multiDamage) break;
    }
    // 4. Whenever anything was in reach.
    if (GameObject* fx = hitFX.get()) Instantiate(*fx, centre, fx->transform().rotation());
    SoundManager::PlaySfx(hitSound);
}
