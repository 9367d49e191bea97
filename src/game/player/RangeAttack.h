#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

class Projectile;

/// The player's throw: spends one saved bullet at the press (none in a test level) and, fireDelay
/// seconds later, launches a projectile from FirePoint in the given direction, in the player's
/// name. Sits on the player's object; the player's RangeAttack command drives it.
class RangeAttack final : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// Where projectiles start.
    engine::Ref<engine::GameObject> FirePoint;
    /// Seconds of game time from the press to the launch.
    float fireDelay = 0;
    /// Least seconds between two throws.
    float fireRate = 0;
    /// Projectile speed, units per second.
    float bulletSpeed = 10;
    /// The projectile template.
    engine::Ref<::Projectile> Projectile;
    /// Damage each projectile carries.
    int normalDamage = 30;
    /// Game time before which no throw is accepted.
    float nextFire = 0;
    /// Direction of the pending throw.
    engine::Vector2 direction;
    /// Played at the launch.
    const engine::AudioClip* soundAttack = nullptr;

    /// Starts a throw in `_direction`; false (silently) without a bullet or while cooling down.
    bool Fire(engine::Vector2 _direction);
    /// Waits `time` seconds of game time, then launches. `powerBullet` is not passed on.
    engine::Routine DelayAttack(float time, bool powerBullet);
};
