#include "engine/core/Vector2.h"

#include <limits>
#include <ostream>

namespace engine {

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Chase a stand-in target no further than maxSpeed × smoothTime away, which caps the speed.
    Vector2 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (change.sqrMagnitude() > maxChange * maxChange) change = change / change.magnitude() * maxChange;
    const Vector2 standIn = current - change;

    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = standIn + (change + temp) * decay;

    // Never pass the real target: a result beyond it, seen from where we started, lands on it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    const auto precision = out.precision(std::numeric_limits<float>::max_digits10);
    out << '(' << v.x << ", " << v.y << ')';
    out.precision(precision);
    return out;
}

}  // namespace engine
