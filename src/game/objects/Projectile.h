#pragma once

#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

class ICanTakeDamage;

/// A flying projectile: a copy of a template set up once with Initialize (while still
/// inactive), then activated by its shooter. The base class keeps the flight bookkeeping and, every
/// frame, probes the half unit behind its centre along its launch direction for what it meets;
/// concrete kinds move the projectile and react to the hits.
///
/// The shooter gets no exemption from the probe: a template's LayerCollision must leave out the
/// layer of the shooter that fires it.
class Projectile : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// Flight speed, units per second (setting).
    float Speed = 10;
    /// Damage handed on with a hit (setting). No receiver reads it: any hit is decisive.
    int Damage = 50;
    /// What the contact probe and the radar can meet (setting).
    engine::LayerMask LayerCollision;
    engine::Ref<engine::GameObject> Owner_;
    engine::Vector2 Direction_;
    engine::Vector2 InitialVelocity_;
    /// The radar search is on (from 0.3 s after a launch that asked for it).
    bool isUseRadar = false;
    /// The radar has found something to home on.
    bool isDetect = false;
    /// Radar circle radius and its distance ahead, units (setting).
    float radarRadius = 3;
    /// What the projectile homes on; empty once reached or gone.
    engine::Ref<engine::GameObject> target;
    /// The template's speed while a launch speed overrides it.
    float originalSpeed = 0;
    /// Speed currently holds a launch speed.
    bool newSpeed = false;

    // ---- properties ----------------------------------------------------------------------
    /// Who fired it: damage is done in its name. Empty once the shooter is gone.
    engine::GameObject* Owner() const { return Owner_.get(); }
    void Owner(engine::GameObject* value) { Owner_ = engine::Ref<engine::GameObject>(value); }
    engine::Vector2 Direction() const { return Direction_; }
    void Direction(engine::Vector2 value) { Direction_ = value; }
    engine::Vector2 InitialVelocity() const { return InitialVelocity_; }
    void InitialVelocity(engine::Vector2 value) { InitialVelocity_ = value; }

    // ---- operations ----------------------------------------------------------------------
    /// Sets the projectile up for a launch: `damage` ≥ 0 replaces Damage (a negative value keeps
    /// the template's); `speed` > 0 replaces Speed (0 or less keeps, or restores, the
    /// template's). Aims the object's x axis along `direction`. `_isUseRadar` turns the radar on
    /// 0.3 s later. `powerBullet` is accepted and not used.
    void Initialize(engine::GameObject* owner, engine::Vector2 direction, engine::Vector2 initialVelocity,
                    bool powerBullet, bool _isUseRadar, int damage, float speed);
    /// isUseRadar = true (the target of Initialize's delayed call).
    void SetUseRadarDelay();

    /// The contact probe, every frame.
    void Update() override;

protected:
    /// Only concrete kinds are placed in scenes.
    Projectile() = default;

    virtual void OnInitialized() {}
    /// The probe met another projectile of the same shooter.
    virtual void OnCollideOwner() {}
    virtual void OnCollideTakeDamage(const engine::RaycastHit& other, ICanTakeDamage& takedamage);
    virtual void OnCollideOther(const engine::RaycastHit& other);

    /// Sweeps a sphere of radius 0.1 over the half unit behind the centre along Direction.
    void ContactProbe();
    /// Sends one hit to the hook that fits what was met.
    void ContactTarget(const engine::RaycastHit& hit);
};
