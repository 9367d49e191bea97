#pragma once

#include <iosfwd>

#include "engine/core/Mathf.h"

namespace engine {

/// A linear RGBA colour, each channel nominally in [0, 1] (values outside are kept, not
/// clamped). A default-constructed colour is opaque black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    /// Opaque (a = 1).
    constexpr Color(float rValue, float gValue, float bValue) : r(rValue), g(gValue), b(bValue) {}
    constexpr Color(float rValue, float gValue, float bValue, float aValue)
        : r(rValue), g(gValue), b(bValue), a(aValue) {}

    /// 0 is r, 1 is g, 2 is b, 3 is a; any other index is a programming error (logged, asserted).
    float& operator[](int index) {
        if (index == 0) return r;
        if (index == 1) return g;
        if (index == 2) return b;
        if (index != 3) detail::ReportBadIndex("Color", index, 4);
        return a;
    }
    float operator[](int index) const {
        if (index == 0) return r;
        if (index == 1) return g;
        if (index == 2) return b;
        if (index != 3) detail::ReportBadIndex("Color", index, 4);
        return a;
    }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    /// The reference API's warm yellow: 255, 235, 4 in 8-bit channels, not (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    /// Transparent black.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// `from` at t = 0, `to` at t = 1, every channel alpha included; t is clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    friend constexpr Color operator+(const Color& p, const Color& q) {
        return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
    }
    friend constexpr Color operator-(const Color& p, const Color& q) {
        return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
    }
    /// Channel by channel (tinting).
    friend constexpr Color operator*(const Color& p, const Color& q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    /// Scales all four channels, alpha included.
    friend constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator*(float s, const Color& c) { return c * s; }
    friend constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

    /// Approximate, as in the reference API: equal when the squared length of the difference
    /// of the four channels is below 1e-10, well under one 8-bit step.
    friend constexpr bool operator==(const Color& p, const Color& q) {
        const Color d = p - q;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-5f * 1e-5f;
    }
    friend constexpr bool operator!=(const Color& p, const Color& q) { return !(p == q); }
};

/// "RGBA(r, g, b, a)" with full float precision, for logs and test failures.
std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace engine
