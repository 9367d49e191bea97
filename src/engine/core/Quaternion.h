#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

/// A rotation as a unit quaternion (x, y, z are the vector part, w the scalar part). Angles are
/// in degrees. Euler angles apply z first, then x, then y, each about the world axis:
/// Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
/// Rotations compose right to left: (a * b) * v rotates v by b, then by a.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// Dot products above 1 − kEpsilon count as the same rotation.
    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// The rotation by z degrees about forward, then x about right, then y about up.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The Euler angles (degrees) that Euler() turns back into this rotation, each in [0, 360).
    /// x is taken in [−90, 90] before wrapping (so 270 to 360 stand for −90 to 0); at x = ±90
    /// (gimbal lock) z is 0 and y carries the whole turn about the vertical.
    Vector3 eulerAngles() const;
    /// Becomes Euler(degrees).
    void eulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    /// `angle` degrees about `axis` (any length; a zero axis gives the identity). The world is
    /// left-handed, so a positive angle turns clockwise as seen from the tip of the axis:
    /// AngleAxis(90, up) turns forward into right.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    /// The inverse of AngleAxis: the angle in [0, 360] degrees and a unit axis; for the
    /// identity the angle is 0 and the axis is right.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    /// The smallest rotation that turns the direction of `from` into that of `to`. Parallel
    /// vectors give the identity; opposite ones a half turn about an axis at right angles to
    /// `from` (about right for up → down); a zero vector gives the identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    /// The rotation whose forward is `forward` and whose up lies in the plane of forward and
    /// `upwards`, on its side. When forward is parallel to upwards it is
    /// FromToRotation(Vector3::forward(), forward). A zero forward gives the identity and logs
    /// "Look rotation viewing vector is zero".
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());

    /// The opposite rotation (the conjugate divided by the squared length).
    static constexpr Quaternion Inverse(const Quaternion& q) {
        const float sqrLength = Dot(q, q);
        if (sqrLength == 0.0f) return q;
        return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
    }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// The angle in degrees, in [0, 180], of the rotation between `a` and `b`.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
        return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
    }
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1]; the result is unit.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Normalised linear interpolation along the shorter arc, t clamped to [0, 1]. Cheaper than
    /// Slerp; the speed is not even over the arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Turns `from` toward `to` by at most `maxDegreesDelta`, never past it. A negative delta
    /// turns away.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    /// This rotation with length 1; the identity when the length is (nearly) zero.
    Quaternion normalized() const {
        const float length = std::sqrt(Dot(*this, *this));
        if (length < Mathf::Epsilon) return identity();
        return {x / length, y / length, z / length, w / length};
    }
    void Normalize() { *this = normalized(); }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }

    /// Rotation b, then rotation a.
    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    /// `point` rotated by `rotation` (expected to be unit).
    friend constexpr Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
        const float x2 = rotation.x * 2.0f, y2 = rotation.y * 2.0f, z2 = rotation.z * 2.0f;
        const float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
        const float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
        const float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
        return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
    }
    Quaternion& operator*=(const Quaternion& other) { return *this = *this * other; }

    /// Approximate: the same rotation when |Dot(a, b)| > 1 − kEpsilon, so q and −q (which
    /// describe one rotation) compare equal. The reference API compares the signed dot product
    /// and calls those two different; gameplay code here compares rotations, not numbers.
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
        return Mathf::Abs(Dot(a, b)) > 1.0f - kEpsilon;
    }
    friend constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
};

/// True when no component is NaN or infinite.
inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// "(x, y, z, w)" with full float precision, for logs and test failures.
std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace engine
