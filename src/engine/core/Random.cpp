#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Spreads a 32-bit seed over the four state words (the multiplier is the one of the Mersenne
// Twister's seeding). The "+ 1" keeps the state from ever being all zero.
constexpr Random::State SeededState(uint32_t seed) {
    constexpr uint32_t kMultiplier = 1812433253u;
    Random::State s;
    s.s0 = seed;
    s.s1 = s.s0 * kMultiplier + 1u;
    s.s2 = s.s1 * kMultiplier + 1u;
    s.s3 = s.s2 * kMultiplier + 1u;
    return s;
}

constinit Random::State g_state = SeededState(0);

}  // namespace

void Random::InitState(uint32_t seed) {
    g_state = SeededState(seed);
}

Random::State Random::state() {
    return g_state;
}

void Random::state(const State& value) {
    if (value == State{}) {
        Log::Error("Random::state: an all-zero generator state is invalid; state left unchanged");
        return;
    }
    g_state = value;
}

uint32_t Random::NextUInt() {
    // Marsaglia, "Xorshift RNGs" (2003), xor128.
    State& s = g_state;
    const uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::value() {
    // The top 23 bits over 2^23 − 1, so both 0 and 1 can come out exactly.
    constexpr float kSteps = 8388607.0f;
    return float(NextUInt() >> 9) / kSteps;
}

float Random::Range(float min, float max) {
    const float t = value();
    // Weighted sum rather than min + (max − min) t: exact at both ends, no overflow for wide
    // ranges. Rounding could still step one ulp outside, hence the clamp.
    const float result = (1.0f - t) * min + t * max;
    return Mathf::Clamp(result, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint32_t span = uint32_t(int64_t(max) - int64_t(min));
    // Lemire's multiply-and-shift with rejection: every value of the span equally likely.
    uint64_t product = uint64_t(NextUInt()) * span;
    uint32_t low = uint32_t(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = uint64_t(NextUInt()) * span;
            low = uint32_t(product);
        }
    }
    return int(int64_t(min) + int64_t(product >> 32));
}

Vector2 Random::insideUnitCircle() {
    // Rejection from the enclosing square: exact bounds and even spread, π/4 accepted per try.
    while (true) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    while (true) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    // A point of the ball pushed out to the surface; points near the centre have too little
    // precision in their direction and are drawn again.
    while (true) {
        const Vector3 p = insideUnitSphere();
        const float sqrLength = p.sqrMagnitude();
        if (sqrLength > 1e-4f) return p / std::sqrt(sqrLength);
    }
}

Quaternion Random::rotation() {
    // Shoemake, "Uniform random rotations" (Graphics Gems III).
    const float u1 = value();
    const float u2 = value() * 2.0f * Mathf::PI;
    const float u3 = value() * 2.0f * Mathf::PI;
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

}  // namespace engine
