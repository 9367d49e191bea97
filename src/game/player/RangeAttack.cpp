/*
 * Turns a press into a delayed projectile launch. Fire decides at once whether the throw is
 * accepted, starts the cooldown, spends the bullet and stores the direction; the coroutine
 * DelayAttack then waits and launches a copy of the template. The two share the direction member,
 * which is read only after the wait.
 */
#include "game/player/RangeAttack.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/objects/Projectile.h"

using namespace engine;

REGISTER_COMPONENT(RangeAttack, "RangeAttack") {
    t.Field("FirePoint", &RangeAttack::FirePoint);
    t.Field("fireDelay", &RangeAttack::fireDelay);
    t.Field("fireRate", &RangeAttack::fireRate);
    t.Field("bulletSpeed", &RangeAttack::bulletSpeed);
    t.Field("Projectile", &RangeAttack::Projectile);
    t.Field("normalDamage", &RangeAttack::normalDamage);
    t.Field("soundAttack", &RangeAttack::soundAttack);
}

namespace {
/// A test level never runs out of bullets and spends none.
bool TestLevel() {
    return GameManager::Instance && GameManager::Instance->isTestLevel;
}
}  // namespace

bool RangeAttack::Fire(Vector2 _direction) {
    const bool free = TestLevel();
    // Both refusals come before any state changes, so a refused press costs no bullet and does not
    // extend the cooldown.
    if (!free && GlobalValue::Bullets() < 1) return false;  // 1
    // The limit itself is still refused: with fireRate 0.5, a throw at time 10 sets nextFire to
    // 10.5, and a press at exactly 10.5 fails.
    if (Time::time() <= nextFire) return false;             // 2
    nextFire = Time::time() + fireRate;                     // 3
    // 4. The bullet is spent at the press, before the launch (saved at once).
    if (!free) GlobalValue::Bullets(GlobalValue::Bullets() - 1);
    // 5.
    direction = _direction;
    StartCoroutine(DelayAttack(fireDelay, false));
    return true;
}

Routine RangeAttack::DelayAttack(float time, bool /*powerBullet*/) {
    co_await WaitForSeconds{time};
    // Both references are resolved after the wait, so the launch uses what they hold then, not
    // what they held at the press.
    const ::Projectile* templ = Projectile.get();
    const GameObject* point = FirePoint.get();
    if (!templ || !point) {
        Log::Error("RangeAttack on '" + gameObject().Path() + "' has no " +
                   (templ ? "FirePoint" : "Projectile") + ": the throw is lost");
        co_return;
    }
    // The launch point is also read now, so the projectile starts where FirePoint has moved to
    // during the delay; its z is replaced by 0.
    const Vector3 at = point->transform().position();
    GameObject* copy =
        Instantiate(templ->gameObject(), Vector3(at.x, at.y, 0), templ->transform().rotation());
    if (!copy) co_return;
    // Set up while inactive, then launched.
    copy->SetActive(false);
    if (auto* projectile = copy->GetComponent<::Projectile>()) {
        projectile->Initialize(&gameObject(), direction, Vector2::zero(), false, false, normalDamage,
                               bulletSpeed);
    }
    copy->SetActive(true);
    SoundManager::PlaySfx(soundAttack);
}
