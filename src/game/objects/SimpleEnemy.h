#pragma once

#include "engine/core/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"
#include "game/objects/ICanTakeDamage.h"

namespace engine {
class Animator;
class AudioClip;
class CharacterController;
struct ControllerColliderHit;
}  // namespace engine

class Projectile;

/// The walking enemy: walks left and right on the ground with its own character capsule and
/// simple gravity, turns back at walls, at the ends of an optional patrol stretch and at ledges,
/// and may shoot straight ahead at what it sees. It hurts nobody by itself: the player's own
/// checks kill the player that runs into it (the object is on the layer "Enemy") or lands on it
/// when it cannot be stomped; its bullets hurt through the damage contract.
///
/// It dies when stomped (if allowed), when damaged, when a block is struck under it and when it
/// runs into something tagged "Deadzone".
///
/// The object carries a CharacterController (its origin at the feet), optionally a BoxCollider
/// (switched off with the capsule at death) and an Animator with the trigger "shoot".
class SimpleEnemy final : public engine::Component, public ICanTakeDamage {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// The player may kill it by landing on it.
    bool canBeKillWhenPlayerJumpOn = false;
    /// Walking speed, units per second.
    float moveSpeed = 2;
    /// Vertical acceleration, units per second squared.
    float gravity = -9.8f;
    /// Walking direction, −1 left or +1 right; the turn rules flip it.
    int horizontalInput = -1;
    /// What the ground probe stands on.
    engine::LayerMask layerAsGround;
    /// What the wall probe turns at.
    engine::LayerMask layerAsWall;
    const engine::AudioClip* soundDie = nullptr;
    bool isGrounded = false;
    engine::Ref<engine::CharacterController> characterController;
    /// Units per second.
    engine::Vector2 velocity;
    bool isDead = false;
    engine::Ref<engine::Animator> anim;
    /// Turn back where the ground ends ahead.
    bool allowCheckGroundAhead = false;
    /// Keep to the stretch [start x + limitLocalLeft, start x + limitLocalRight].
    bool usePatrol = false;
    /// Left end of the stretch relative to the start x, −10 to −1.
    float limitLocalLeft = -2;
    /// Right end relative to the start x, 1 to 10.
    float limitLocalRight = 2;
    /// The stretch in world x, fixed on the first frame.
    float limitLeft = 0;
    float limitRight = 0;
    bool allowFireBullet = false;
    /// Least seconds between two shots.
    float fireRate = 3;
    /// Sight range, units.
    float checkDistance = 8;
    /// The projectile template.
    engine::Ref<Projectile> bullet;
    /// Speed given to its projectiles, units per second.
    float bulletSpeed = 6;
    /// Where sight starts and shots spawn.
    engine::Ref<engine::GameObject> firePosition;
    /// What it can see.
    engine::LayerMask layerAsTarget;
    const engine::AudioClip* soundShoot = nullptr;
    /// Game time of the last shot.
    float lastShoot = -999;
    /// A target is in sight; the enemy stands still meanwhile.
    bool isDetectPlayer = false;
    engine::RaycastHit groundHit;

    // ---- operations ----------------------------------------------------------------------
    /// Dies: routines stop, the death sound, both shapes off, the layer "TriggerPlayer" (the
    /// player's side check no longer sees it), a fall through everything, and the object is
    /// destroyed 2 s later. Not guarded: a second call plays the sound again.
    void Kill();
    /// Any hit kills.
    void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                    engine::Vector3 hitPoint) override;
    /// Turns round (for animation events).
    void Flip();
    /// Once a frame while alive: looks ahead and shoots when a shot is due and the view is clear.
    engine::Routine CheckAndShootTarget();

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

private:
    void CheckGround();
    bool WallAhead() const;
    bool GroundAhead() const;
    void Shoot();

    /// Speed of the fall after death, units per second (negative): with both shapes off the
    /// body drops through everything under the physics gravity.
    float deathFallSpeed_ = 0;
};
