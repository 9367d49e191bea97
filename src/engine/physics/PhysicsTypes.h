#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class Collider2D;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

/// Whether a query reports trigger volumes. UseGlobal means Collide (triggers are reported).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// What a ray or a cast found. Holds ids, not pointers: a hit kept past the frame reads as
/// empty once the collider is gone.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    /// Ray: distance from the origin to `point`. Swept cast: how far the shape travelled.
    float distance = 0;
    ObjectId colliderId;

    Collider* collider() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    /// The rigid body that carries the collider, or null.
    Rigidbody* rigidbody() const;
};

/// A 2D query's result (the 2D world on the plane z = 0).
struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    ObjectId colliderId;

    explicit operator bool() const { return collider() != nullptr; }
    Collider2D* collider() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

/// One contact of a CharacterController.Move, reported to the mover's components while it moves.
struct ControllerColliderHit {
    Vector3 point;
    Vector3 normal;
    /// The direction of the pass of the move in which the contact happened: (0, 1, 0) for a
    /// ceiling met while rising, (0, −1, 0) for ground met while falling, else the horizontal
    /// direction of the move, normalised.
    Vector3 moveDirection;
    /// The requested displacement's length.
    float moveLength = 0;
    ObjectId colliderId;
    ObjectId controllerId;

    Collider* collider() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    CharacterController* controller() const;
};

/// A simulated rigid body started touching a solid shape. Each side gets the other's collider.
struct Collision {
    ObjectId colliderId;
    Vector3 point;
    /// Points from the other shape toward the receiver.
    Vector3 normal;
    Vector3 relativeVelocity;

    Collider* collider() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};



} // namespace engine
