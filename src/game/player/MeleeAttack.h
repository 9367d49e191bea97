#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

namespace engine {
class AudioClip;
}

/// The player's melee strike: attackAfterTime seconds after the press, everything damageable on
/// CollisionMask within areaSize of MeleePoint is hit (only the first one found unless
/// multiDamage), with a hit effect and sound whenever anything at all was in reach. The
/// player's MeleeAttack command drives it and holds the player still for standingTime.
class MeleeAttack final : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// What the strike can hit.
    engine::LayerMask CollisionMask;
    /// Hit every target in reach, not only the first.
    bool multiDamage = false;
    /// Damage per target.
    int damageToGive = 10;
    /// Centre of the strike.
    engine::Ref<engine::GameObject> MeleePoint;
    /// Radius of the strike, units.
    float areaSize = 0.2f;
    /// Least seconds between two strikes.
    float attackRate = 0.2f;
    /// Seconds of game time from the press to the hit.
    float attackAfterTime = 0.15f;
    /// Seconds the player is held still after a strike.
    float standingTime = 1;
    /// Hit effect template; optional.
    engine::Ref<engine::GameObject> hitFX;
    /// Played at the press.
    const engine::AudioClip* meleeAttackSound = nullptr;
    /// Played at the hit.
    const engine::AudioClip* hitSound = nullptr;
    /// Game time before which no strike is accepted.
    float nextAttack = 0;

    /// Starts a strike; false while cooling down.
    bool Attack();
    /// Waits `delay` seconds of game time, then applies the strike.
    engine::Routine CheckTargetCo(float delay);
};
