/*
 * Small helpers that physics tests share: building one-shape bodies in a world, reading positions
 * back, and comparing vectors with a readable failure message. AddStaticBox goes through AddBody,
 * and both return the id that later calls on the world need.
 */
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_test {

// Used to compute expected values and not passed to the world here, so it has to match the gravity
// the world applies.
inline constexpr float kGravity = -9.81f;

/// A turn of `degrees` about z that takes +x toward +y (so a ramp along x rises to the right).
inline Quaternion TurnXTowardY(float degrees) {
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives z = w = 0.707.
    const float half = degrees * 3.14159265358979f / 360.0f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

inline BodyId AddBody(PhysicsWorld& world, BodyType type, const Vector3& position, const ShapeDesc& shape,
                      int layer = 0, uint64_t userData = 0,
                      const Quaternion& rotation = Quaternion::identity()) {
    BodyDesc desc;
    desc.type = type;
    desc.position = position;
    desc.rotation = rotation;
    desc.layer = layer;
    desc.userData = userData;
    desc.shapes.push_back(shape);
    return world.CreateBody(desc);
}

/// A static solid box centred at `center`.
inline BodyId AddStaticBox(PhysicsWorld& world, const Vector3& center, const Vector3& size,
                           const Quaternion& rotation = Quaternion::identity(), int layer = 0,
                           uint64_t userData = 0) {
    // Rotation comes last in AddBody but before layer and userData in this function, so the
    // arguments are reordered here.
    return AddBody(world, BodyType::Static, center, ShapeDesc::Box({}, size), layer, userData, rotation);
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance) {
    const Vector3 d = actual - expected;
    // Compares each axis on its own and includes the limit, so a tolerance of 0 demands equal
    // values. A NaN fails every comparison and is reported as a mismatch.
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ") within " << tolerance;
}

inline Vector3 PositionOf(const PhysicsWorld& world, BodyId id) {
    Vector3 position;
    Quaternion rotation;
    world.GetTransform(id, position, rotation);
    return position;
}

}  // namespace engine::physics_test
