/*
 * Builds 4×4 transforms from positions, rotations, scales and camera settings, chains them by
 * multiplication and applies them to points and directions. The operations return new values and
 * leave their operands alone; a matrix changes only through writes to its entries. Entries are
 * addressed by row and column, except in the clearing and inversion code, which walks the flat
 * array. A perspective matrix needs the point transform that divides by w, while affine ones can
 * use the cheaper form without it.
 */
#pragma once

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// A 4×4 matrix for the renderer's transforms, stored column-major (as OpenGL takes it):
/// `m[column * 4 + row]`. Points are columns, so `a * b` applies b first, then a.
struct Matrix4x4 {
    // Starts as the identity, which most of the builders below rely on: they write only the
    // entries that differ from it.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 identity() { return Matrix4x4(); }
    static constexpr Matrix4x4 zero() {
        Matrix4x4 z;
        // A default-constructed matrix has ones on the diagonal, so they have to be cleared here.
        for (float& v : z.m) v = 0;
        return z;
    }

    // Both indices must be 0 to 3, as nothing checks them. The translation x at (0, 3) is m[12],
    // since a column's four entries lie side by side.
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        // The sums go into a separate matrix because a and b are still being read, which also
        // keeps `a = a * b` correct.
        Matrix4x4 r = zero();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
                r(row, column) = sum;
            }
        }
        return r;
    }

    /// The point transformed with the projective divide (w = 1 in, the result divided by w).
    Vector3 MultiplyPoint(const Vector3& p) const {
        const Matrix4x4& a = *this;
        const float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
        const float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
        const float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
        float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
        // A tiny divisor stands in for zero, so a zero coordinate stays 0 instead of becoming NaN
        // and a coordinate of 1 becomes about 1e20.
        if (w == 0.0f) w = 1e-20f;
        return {x / w, y / w, z / w};
    }
    /// The point transformed by an affine matrix (the bottom row ignored).
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        const Matrix4x4& a = *this;
        return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
                a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
                a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    }
    /// The direction transformed, without translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        const Matrix4x4& a = *this;
        // Scale still applies, so a unit direction can come back with another length, and under
        // uneven scale a surface normal may no longer be perpendicular to its surface.
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
    }

    static constexpr Matrix4x4 Translate(const Vector3& t) {
        Matrix4x4 r;
        r(0, 3) = t.x;
        r(1, 3) = t.y;
        r(2, 3) = t.z;
        return r;
    }
    static constexpr Matrix4x4 Scale(const Vector3& s) {
        Matrix4x4 r;
        r(0, 0) = s.x;
        r(1, 1) = s.y;
        r(2, 2) = s.z;
        return r;
    }
    // Expects a unit quaternion and does not normalise it. The terms match those of Quaternion's
    // `rotation * point`, so both turn a vector the same way. For 90° about y, q is about (0,
    // 0.707, 0, 0.707), so yy and wy are 1 and (0, 0, 1) turns into (1, 0, 0).
    static constexpr Matrix4x4 Rotate(const Quaternion& q) {
        const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        Matrix4x4 r;
        r(0, 0) = 1 - (yy + zz);
        r(0, 1) = xy - wz;
        r(0, 2) = xz + wy;
        r(1, 0) = xy + wz;
        r(1, 1) = 1 - (xx + zz);
        r(1, 2) = yz - wx;
        r(2, 0) = xz - wy;
        r(2, 1) = yz + wx;
        r(2, 2) = 1 - (xx + yy);
        return r;
    }
    /// Translation × rotation × scale: scales first, then rotates, then moves.
    static constexpr Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
        // With scale 2, a 90° turn about y and translation (5, 0, 0), the point (1, 0, 0) goes to
        // (2, 0, 0), then (0, 0, −2), then (5, 0, −2).
        return Translate(t) * Rotate(q) * Scale(s);
    }

    /// The OpenGL perspective projection: camera space looks down −z, depths `zNear` to `zFar`
    /// map to −1 to 1. `fovDegrees` is the vertical field of view; `aspect` is width / height.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
        // The cotangent of half the field of view: 90° gives 1, and a narrower angle gives a
        // larger value, which magnifies. The angle must lie strictly between 0 and 180.
        const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
        Matrix4x4 r = zero();
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        // These two entries set depth before the divide, and zNear must differ from zFar. With 1
        // and 3 they are −2 and −3: z = −1 gives −1 over w = 1, and z = −3 gives 3 over w = 3, so
        // −1 and 1.
        r(2, 2) = (zFar + zNear) / (zNear - zFar);
        r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
        // Makes w equal to −z, the distance in front of the camera, so the later divide shrinks
        // far things. It relies on (3, 3) being 0, hence the start from zero().
        r(3, 2) = -1.0f;
        return r;
    }
    /// The OpenGL orthographic projection of the box [left, right] × [bottom, top] × [−zNear, −zFar].
    static constexpr Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                                     float zFar) {
        Matrix4x4 r;
        // Opposite bounds must differ, or these divide by zero. For left 0 and right 800 the scale
        // is 0.0025 and the offset −1, so x = 0 maps to −1 and x = 800 to 1.
        r(0, 0) = 2.0f / (right - left);
        r(1, 1) = 2.0f / (top - bottom);
        // Negative because visible points have negative z: with zNear 1 and zFar 3, z = −1 maps to
        // −1 and z = −3 to 1.
        r(2, 2) = -2.0f / (zFar - zNear);
        r(0, 3) = -(right + left) / (right - left);
        r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) r(row, column) = (*this)(column, row);
        }
        return r;
    }

    /// The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const {
        const float* a = m;
        // Filled with the transposed cofactors, which become the inverse once divided by the
        // determinant. The signs and index triples follow a strict pattern, so a single altered
        // term corrupts the result.
        float inv[16];
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Expands the determinant along the first column, reusing four cofactors computed above,
        // so it must follow them.
        const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        // Compares with exact zero because small determinants can be valid: a uniform scale of
        // 0.001 has one of about 1e-9 and still inverts.
        if (det == 0.0f) return zero();
        Matrix4x4 r;
        for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
        return r;
    }
};

}  // namespace engine
