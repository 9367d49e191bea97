#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

namespace engine {

/// A 3D vector or point (world units unless said otherwise). The world is left-handed: x right,
/// y up, z forward (into the screen of the side view).
///
/// Converts implicitly to and from Vector2, as the reference API does: a Vector2 becomes
/// (x, y, 0), a Vector3 becomes (x, y) with z dropped. Mixing the two in one operator
/// (`Vector2 + Vector3`) is ambiguous and does not compile; convert one side explicitly.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    /// Length below which a vector counts as zero (normalising, comparing).
    static constexpr float kEpsilon = 0.00001f;
    /// Product of squared lengths below which an angle counts as 0.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    /// z = 0.
    constexpr Vector3(float xValue, float yValue) : x(xValue), y(yValue) {}
    /// z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
    /// Drops z.
    constexpr operator Vector2() const { return {x, y}; }

    /// 0 is x, 1 is y, 2 is z; any other index is a programming error (logged, asserted).
    float& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index != 2) detail::ReportBadIndex("Vector3", index, 3);
        return z;
    }
    float operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index != 2) detail::ReportBadIndex("Vector3", index, 3);
        return z;
    }

    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// This direction with length 1, or the zero vector when the length is below kEpsilon.
    Vector3 normalized() const { return Normalize(*this); }
    /// Makes this vector normalized() in place.
    void Normalize() { *this = Normalize(*this); }
    /// Multiplies component by component, in place.
    void Scale(const Vector3& scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector3 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    static Vector3 Normalize(const Vector3& v) {
        const float mag = v.magnitude();
        if (mag > kEpsilon) return v / mag;
        return zero();
    }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// Cross(right, up) is forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

    /// `a` at t = 0, `b` at t = 1; t is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Steps `current` toward `target` by at most `maxDistanceDelta`; negative moves away.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
        const Vector3 toTarget = target - current;
        const float sqDist = toTarget.sqrMagnitude();
        if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + toTarget / std::sqrt(sqDist) * maxDistanceDelta;
    }
    /// Turns the direction of `current` toward that of `target` by at most `maxRadiansDelta`
    /// (never past it) and moves its length toward the target's by at most
    /// `maxMagnitudeDelta`. A negative angle turns away, at most to the opposite direction.
    /// With a zero vector on either side it is MoveTowards(current, target, maxMagnitudeDelta).
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    /// `v` shortened to `maxLength` when it is longer.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
        return v;
    }
    /// Unsigned angle between the two directions in degrees, in [0, 180]; 0 if either is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < kEpsilonNormalSqrt) return 0.0f;
        const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(cosine) * Mathf::Rad2Deg;
    }
    /// Angle in degrees, positive when Cross(from, to) points along `axis`.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    /// `direction` mirrored on the plane whose normal is `normal` (a unit vector).
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        return -2.0f * Dot(normal, direction) * normal + direction;
    }
    /// The part of `v` along `onNormal` (any length); zero when onNormal is (nearly) zero.
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sqrMag = Dot(onNormal, onNormal);
        if (sqrMag < Mathf::Epsilon) return zero();
        return onNormal * (Dot(v, onNormal) / sqrMag);
    }
    /// `v` without its part along `planeNormal` (any length); `v` itself when it is zero.
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        const float sqrMag = Dot(planeNormal, planeNormal);
        if (sqrMag < Mathf::Epsilon) return v;
        return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    /// Mathf::SmoothDamp for vectors: the change is capped in length at maxSpeed × smoothTime,
    /// and a step that would carry the result past the target (its offset from the target
    /// points the way the target lay from `current`) lands on the target with zero velocity.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(const Vector3& o) { return *this = *this * o; }
    constexpr Vector3& operator/=(const Vector3& o) { return *this = *this / o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    /// Component by component (Scale).
    friend constexpr Vector3 operator*(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    /// Component by component.
    friend constexpr Vector3 operator/(const Vector3& a, const Vector3& b) {
        return {a.x / b.x, a.y / b.y, a.z / b.z};
    }
    friend constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }

    /// Approximate, as in the reference API: equal when the squared length of the difference is
    /// below kEpsilon² (1e-10), so vectors closer than 0.00001 compare equal. Not transitive.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
};

/// True when no component is NaN or infinite.
inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// "(x, y, z)" with full float precision, for logs and test failures.
std::ostream& operator<<(std::ostream& out, const Vector3& v);

}  // namespace engine
