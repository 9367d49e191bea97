#include "engine/core/Vector3.h"

#include <limits>
#include <ostream>

namespace engine {
namespace {

// A unit vector at right angles to the unit vector `v`: the cross product with whichever
// world axis is furthest from `v`, so the result is never degenerate.
Vector3 AnyPerpendicular(const Vector3& v) {
    const Vector3 axis = Mathf::Abs(v.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(v, axis).normalized();
}

}  // namespace

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Chase a stand-in target no further than maxSpeed × smoothTime away, which caps the speed.
    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (change.sqrMagnitude() > maxChange * maxChange) change = change / change.magnitude() * maxChange;
    const Vector3 standIn = current - change;

    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = standIn + (change + temp) * decay;

    // Never pass the real target: a result beyond it, seen from where we started, lands on it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero();
    }
    return output;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentLength = current.magnitude();
    const float targetLength = target.magnitude();
    if (currentLength <= kEpsilon || targetLength <= kEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3 from = current / currentLength;
    const Vector3 to = target / targetLength;
    const float angle = std::acos(Mathf::Clamp(Dot(from, to), -1.0f, 1.0f));
    // Never past the target direction, and when turning away never past the opposite one.
    const float step = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);

    Vector3 axis = Cross(from, to);
    if (axis.sqrMagnitude() < 1e-12f)
        axis = AnyPerpendicular(from);  // parallel or opposite
    else
        axis.Normalize();
    // Rodrigues' rotation of `from` about `axis`, which is at right angles to it.
    const Vector3 direction = from * std::cos(step) + Cross(axis, from) * std::sin(step);
    return direction.normalized() * Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    const auto precision = out.precision(std::numeric_limits<float>::max_digits10);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    out.precision(precision);
    return out;
}

}  // namespace engine
