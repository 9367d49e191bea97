#pragma once

#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

/// Base of the 3D collision shapes. A collider without a rigid body on its object is static:
/// moving its object (a script, a reset helper) moves the shape. A trigger blocks nothing and
/// reports enter, stay and leave to the components of both objects.
class Collider : public Component {
public:
    bool isTrigger = false;

    /// The rigid body on the same object, or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounds centre of the shape (for gameplay code that wants "the middle").
    Vector3 WorldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Settings changed at run time (size, centre, trigger flag): the physics shape follows.
    void MarkChanged();

    /// Character: a CharacterController, which is a collider of its own kind (queries and
    /// triggers see it), moved by Move rather than placed.
    enum class Kind { Box, Sphere, Capsule, Character };
    virtual Kind kind() const = 0;
};

class BoxCollider final : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    Kind kind() const override { return Kind::Box; }
};

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    Kind kind() const override { return Kind::Sphere; }
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    /// The capsule's axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    Kind kind() const override { return Kind::Capsule; }
};

} // namespace engine
