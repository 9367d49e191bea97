#include "engine/core/Quaternion.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <ostream>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The constructions below work in double and round once at the end, so that a rotation built
// from round angles (90°, 180°) comes out as close to exact as a float allows.
struct QuatD {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

    QuatD operator*(const QuatD& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Quaternion ToFloat() const {
        const double length = std::sqrt(x * x + y * y + z * z + w * w);
        return {float(x / length), float(y / length), float(z / length), float(w / length)};
    }
};

struct Vec3D {
    double x = 0.0, y = 0.0, z = 0.0;

    static Vec3D From(const Vector3& v) { return {v.x, v.y, v.z}; }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3D operator/(double s) const { return {x / s, y / s, z / s}; }
    static double Dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3D Cross(const Vec3D& a, const Vec3D& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

QuatD AxisRotation(double angleDegrees, const Vec3D& unitAxis) {
    const double half = angleDegrees * kDegToRad * 0.5;
    const double s = std::sin(half);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
}

// An angle in radians as degrees in [0, 360), +0 rather than −0 and never 360 after rounding.
float WrapDegrees(double radians) {
    double degrees = std::fmod(radians * kRadToDeg, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    float result = float(degrees);
    if (result >= 360.0f) result -= 360.0f;
    return result + 0.0f;
}

// The rotation whose matrix has the columns `right`, `up`, `forward` (orthonormal), with w >= 0.
Quaternion FromBasis(const Vec3D& right, const Vec3D& up, const Vec3D& forward) {
    const double m00 = right.x, m01 = up.x, m02 = forward.x;
    const double m10 = right.y, m11 = up.y, m12 = forward.y;
    const double m20 = right.z, m21 = up.z, m22 = forward.z;
    QuatD q;
    const double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    if (q.w < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
    return q.ToFloat();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const QuatD qx = AxisRotation(xDegrees, {1.0, 0.0, 0.0});
    const QuatD qy = AxisRotation(yDegrees, {0.0, 1.0, 0.0});
    const QuatD qz = AxisRotation(zDegrees, {0.0, 0.0, 1.0});
    return (qy * qx * qz).ToFloat();
}

Vector3 Quaternion::eulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double sqrLength = qx * qx + qy * qy + qz * qz + qw * qw;
    if (sqrLength == 0.0 || !std::isfinite(sqrLength)) return Vector3::zero();
    const double s = 2.0 / sqrLength;

    // The rotation matrix of Ry(b) Rx(a) Rz(c) has m12 = −sin a, m02 / m22 = tan b and
    // m10 / m11 = tan c (both over cos a).
    const double m12 = s * (qy * qz - qw * qx);
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    const double angleX = std::asin(sinX);
    double angleY = 0.0;
    double angleZ = 0.0;
    if (std::fabs(sinX) < 1.0 - 1e-6) {
        angleY = std::atan2(s * (qx * qz + qw * qy), 1.0 - s * (qx * qx + qy * qy));
        angleZ = std::atan2(s * (qx * qy + qw * qz), 1.0 - s * (qx * qx + qz * qz));
    } else {
        // Gimbal lock: y and z turn about the same axis. Put all of it in y; then
        // m00 = cos b and m20 = −sin b.
        angleY = std::atan2(-s * (qx * qz - qw * qy), 1.0 - s * (qy * qy + qz * qz));
    }
    return {WrapDegrees(angleX), WrapDegrees(angleY), WrapDegrees(angleZ)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const Vec3D a = Vec3D::From(axis);
    const double length = a.Length();
    if (length < Vector3::kEpsilon) return identity();
    return AxisRotation(angle, a / length).ToFloat();
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    const double qw = std::clamp(double(q.w), -1.0, 1.0);
    const double sinHalf = std::sqrt(1.0 - qw * qw);
    if (sinHalf < 1e-7) {
        angle = 0.0f;
        axis = Vector3::right();
        return;
    }
    angle = float(2.0 * std::acos(qw) * kRadToDeg);
    axis = Vector3(float(q.x / sinHalf), float(q.y / sinHalf), float(q.z / sinHalf));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const double fromLength = Vec3D::From(from).Length();
    const double toLength = Vec3D::From(to).Length();
    if (fromLength < Vector3::kEpsilon || toLength < Vector3::kEpsilon) return identity();
    const Vec3D f = Vec3D::From(from) / fromLength;
    const Vec3D t = Vec3D::From(to) / toLength;
    const double cosine = Vec3D::Dot(f, t);

    if (1.0 + cosine < 1e-12) {
        // Opposite: a half turn about an axis at right angles to `from`, made from the world
        // axis least aligned with it (ties go to the later axis), so up → down turns about right.
        Vec3D reference{0.0, 0.0, 1.0};
        if (std::fabs(f.x) < std::fabs(f.y)) {
            if (std::fabs(f.x) < std::fabs(f.z)) reference = {1.0, 0.0, 0.0};
        } else if (std::fabs(f.y) < std::fabs(f.z)) {
            reference = {0.0, 1.0, 0.0};
        }
        const Vec3D axis = Vec3D::Cross(f, reference);
        return QuatD{axis.x, axis.y, axis.z, 0.0}.ToFloat();
    }
    // Half-way construction: (from × to, 1 + from · to) normalised is the rotation by the
    // angle between them about from × to. Parallel vectors give (0, 0, 0, 2), the identity.
    const Vec3D c = Vec3D::Cross(f, t);
    return QuatD{c.x, c.y, c.z, 1.0 + cosine}.ToFloat();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const double forwardLength = Vec3D::From(forward).Length();
    if (forwardLength < Vector3::kEpsilon) {
        Log::Warning("Look rotation viewing vector is zero");
        return identity();
    }
    const Vec3D f = Vec3D::From(forward) / forwardLength;
    const Vec3D side = Vec3D::Cross(Vec3D::From(upwards), f);
    const double sideLength = side.Length();
    if (sideLength < Vector3::kEpsilon) {
        // Looking straight along `upwards` (or no up given): no plane to put up in.
        return FromToRotation(Vector3::forward(), forward);
    }
    const Vec3D right = side / sideLength;
    return FromBasis(right, Vec3D::Cross(f, right), f);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    QuatD qa{a.x, a.y, a.z, a.w};
    QuatD qb{b.x, b.y, b.z, b.w};
    double cosine = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (cosine < 0.0) {  // the shorter arc
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        cosine = -cosine;
    }
    double wa = 1.0 - t;
    double wb = t;
    if (cosine < 0.9999) {
        const double angle = std::acos(std::min(cosine, 1.0));
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    const QuatD r{qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb};
    if (r.x == 0.0 && r.y == 0.0 && r.z == 0.0 && r.w == 0.0) return identity();
    return r.ToFloat();
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // the shorter arc
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    const auto precision = out.precision(std::numeric_limits<float>::max_digits10);
    out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
    out.precision(precision);
    return out;
}

}  // namespace engine
