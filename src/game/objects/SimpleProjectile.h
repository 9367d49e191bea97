#pragma once

#include "game/objects/ICanTakeDamage.h"
#include "game/objects/Projectile.h"

namespace engine {
class AudioClip;
}

/// The bullet thrown by the player and shot by the ground enemy. Flies along its own x axis
/// (aimed by Initialize) for timeToLive seconds of game time, or, with the radar on, looks one
/// radius ahead in the 2D world and homes on the first thing it finds. Ends on its first hit:
/// damageable things take the hit in the shooter's name, anything else is a miss; a projectile
/// of another shooter is wiped out with it. Can itself be struck (a melee hit ends it).
class SimpleProjectile final : public Projectile, public ICanTakeDamage {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// Effect template spawned where the projectile ends; optional.
    engine::Ref<engine::GameObject> DestroyEffect;
    /// Lifetime, seconds of game time.
    float timeToLive = 2;
    /// Lifetime left, seconds.
    float timeLiveCounter = 0;
    /// Played after damaging something.
    const engine::AudioClip* soundHitEnemy = nullptr;
    float soundHitEnemyVolume = 0.5f;
    /// Played after hitting anything else, or when itself struck.
    const engine::AudioClip* soundHitNothing = nullptr;
    float soundHitNothingVolume = 0.5f;
    /// The projectile has ended (guards against a second end).
    bool isDestroy = false;

    /// Ends the projectile: its effect, then the object is destroyed at the end of the frame.
    /// A second call does nothing.
    void DestroyProjectile();

    /// Struck by something: a miss sound, then the end.
    void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                    engine::Vector3 hitPoint) override;

    /// Each enable starts a fresh life.
    void OnEnable() override;
    /// Ageing, radar, homing or straight flight, then the contact probe.
    void Update() override;

protected:
    void OnCollideTakeDamage(const engine::RaycastHit& other, ICanTakeDamage& takedamage) override;
    void OnCollideOther(const engine::RaycastHit& other) override;

private:
    void RadarSearch();
    void HomeOnTarget(const engine::GameObject& homing);
};
