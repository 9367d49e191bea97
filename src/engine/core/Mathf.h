#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

namespace detail {

/// Any built-in number but bool.
template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

/// Logs "<type> index <index> is out of range (0 to <count - 1>)" and asserts. Used by the
/// `operator[]` of the vector and colour types; a bad index is a programming error.
void ReportBadIndex(const char* type, int index, int count);

}  // namespace detail

/// Scalar helpers in the style of the gameplay scripts the game was written against: names,
/// argument orders and edge cases follow the well-known engine math API those scripts use, so a
/// ported line keeps its meaning. All angles are in degrees unless a name says radians.
///
/// Mixed arguments follow that API's promotions: when every argument is an integer the int
/// overload runs (`Max(1, 2)` is an int), as soon as one is a floating-point number the float
/// overload runs (`Max(0, 2.5f)` is the float 2.5).
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    /// The smallest positive float, a denormal (1.401298e-45). Not the machine epsilon.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // ---- trigonometry and powers (radians) -------------------------------------------------

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float power) { return std::exp(power); }
    /// Natural logarithm.
    static float Log(float f) { return std::log(f); }
    /// Logarithm of `f` in base `p`.
    static float Log(float f, float p) { return std::log(f) / std::log(p); }
    static float Log10(float f) { return std::log10(f); }

    // ---- rounding --------------------------------------------------------------------------

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    /// Rounds to the nearest whole number; a value exactly halfway goes to the even neighbour
    /// (0.5 → 0, 1.5 → 2, 2.5 → 2, −0.5 → −0), independent of the FPU rounding mode.
    static float Round(float f) {
        float whole = 0.0f;
        const float fraction = std::modf(f, &whole);  // exact
        if (std::fabs(fraction) == 0.5f) return 2.0f * std::round(f * 0.5f);
        return std::round(f);
    }
    /// The *ToInt functions return INT_MIN for NaN and for results outside the int range, as
    /// the x86 conversion instruction (and so the reference engine on desktop) does, instead
    /// of the undefined behaviour of a plain cast.
    static int FloorToInt(float f) { return ToIntOrMin(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntOrMin(std::ceil(f)); }
    static int RoundToInt(float f) { return ToIntOrMin(Round(f)); }

    // ---- comparisons, signs, limits --------------------------------------------------------

    static constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
    static constexpr int Abs(int value) { return value < 0 ? -value : value; }
    template <detail::Number T>
    static constexpr auto Abs(T value) {
        if constexpr (std::is_integral_v<T>)
            return Abs(static_cast<int>(value));
        else
            return Abs(static_cast<float>(value));
    }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    template <detail::Number A, detail::Number B>
    static constexpr auto Min(A a, B b) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
            return Min(static_cast<int>(a), static_cast<int>(b));
        else
            return Min(static_cast<float>(a), static_cast<float>(b));
    }
    template <detail::Number A, detail::Number B>
    static constexpr auto Max(A a, B b) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
            return Max(static_cast<int>(a), static_cast<int>(b));
        else
            return Max(static_cast<float>(a), static_cast<float>(b));
    }
    /// The smallest of the values; 0 for an empty list.
    static constexpr float Min(std::initializer_list<float> values) { return Extreme(values, true); }
    static constexpr int Min(std::initializer_list<int> values) { return Extreme(values, true); }
    /// The largest of the values; 0 for an empty list.
    static constexpr float Max(std::initializer_list<float> values) { return Extreme(values, false); }
    static constexpr int Max(std::initializer_list<int> values) { return Extreme(values, false); }

    /// 1 for zero and positive values (−0 included), −1 for negative ones (and NaN).
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    /// Below `min` gives `min`, else above `max` gives `max`: with min > max the result is
    /// `min` for small values and `max` for large ones, as in the reference API.
    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    template <detail::Number V, detail::Number A, detail::Number B>
    static constexpr auto Clamp(V value, A min, B max) {
        if constexpr (std::is_integral_v<V> && std::is_integral_v<A> && std::is_integral_v<B>)
            return Clamp(static_cast<int>(value), static_cast<int>(min), static_cast<int>(max));
        else
            return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// True when a and b differ by less than a millionth of the larger magnitude, or by less
    /// than 8 × Epsilon near zero.
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static bool IsFinite(float f) { return std::isfinite(f); }

    // ---- interpolation ---------------------------------------------------------------------

    /// `a` at t = 0, `b` at t = 1; t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    /// Hermite ease between `from` and `to`; t is clamped to [0, 1].
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    /// Steps `current` toward `target` by at most `maxDelta`; a negative maxDelta moves away.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // ---- angles (degrees) ------------------------------------------------------------------

    /// Wraps t into [0, length]. NaN for a length of 0.
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    /// Goes from 0 up to `length` and back down as t grows.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    /// The shortest signed turn from `current` to `target`, in (−180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    /// Lerp along the shortest turn; t is clamped to [0, 1]. The result is not wrapped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    /// MoveTowards along the shortest turn; the result is not wrapped.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    // ---- smoothing -------------------------------------------------------------------------

    /// Critically damped approach of `target` (Game Programming Gems 4): reaches it in
    /// about `smoothTime` seconds without overshooting. `currentVelocity` is the caller's state
    /// (units per second), read and updated. `maxSpeed` caps the speed (pass Infinity for no
    /// cap); `deltaTime` is the frame time in seconds. When the step would pass the target the
    /// result is the target and the velocity becomes 0.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    /// SmoothDamp along the shortest turn between two angles in degrees.
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime,
                          maxSpeed, deltaTime);
    }

private:
    static int ToIntOrMin(float whole) {
        if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) return std::numeric_limits<int>::min();
        return static_cast<int>(whole);
    }
    template <class T>
    static constexpr T Extreme(std::initializer_list<T> values, bool smallest) {
        if (values.size() == 0) return T(0);
        T best = *values.begin();
        for (T v : values) {
            if (smallest ? v < best : v > best) best = v;
        }
        return best;
    }
};

/// Free form of Mathf::IsFinite, overloaded for the vector types in their headers.
inline bool IsFinite(float f) {
    return std::isfinite(f);
}

}  // namespace engine
