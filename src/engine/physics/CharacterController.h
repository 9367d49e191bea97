#pragma once

#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Collider.h"

namespace engine {

/// The character capsule: a kinematic, upright capsule moved by Move with collide-and-slide.
/// Its centre sits `center` above the object's origin, so (0, height / 2, 0) puts the origin at
/// the feet. It does not fall by itself: the caller applies gravity.
class CharacterController final : public Collider {
public:
    // Size settings may be changed at any time (the player's slide shrinks the capsule): the
    // physics shape follows at the next move or fixed step.
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    /// The gap kept between the capsule and what it touches (units).
    float skinWidth = 0.08f;
    /// Obstacles up to this height are stepped onto while walking (units).
    float stepOffset = 0.3f;
    /// Steepest walkable slope (degrees).
    float slopeLimit = 45;

    /// Moves by `displacement` (units), sliding along what it hits; reports every contact to the
    /// object's components (OnControllerColliderHit) during the move. A disabled capsule does
    /// not move (logged). Non-finite input is refused with a log line.
    CollisionFlags Move(const Vector3& displacement);
    /// The last move touched something below.
    bool isGrounded() const { return isGrounded_; }
    /// The actual displacement of the last move divided by that frame's time (units/s).
    Vector3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    Kind kind() const override { return Kind::Character; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    bool isGrounded_ = false;
    Vector3 velocity_;
    CollisionFlags flags_ = CollisionFlags::None;
};

} // namespace engine
