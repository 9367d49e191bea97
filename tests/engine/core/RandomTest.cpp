#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// Draws a mixed run of every kind of number, to compare sequences.
std::vector<float> Draw(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::value());
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(float(Random::Range(0, 1000)));
    }
    return out;
}

// A state whose next output is `output`: with s0 = 0 the xorshift step gives
// s3 ^ (s3 >> 19), so s3 = 0xFFFFE000 yields all ones and s3 = 0 yields zero.
void NextOutputIsAllOnes() {
    Random::state({0, 1, 1, 0xFFFFE000u});
}
void NextOutputIsZero() {
    Random::state({0, 1, 1, 0});
}

}  // namespace

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(1234);
    const std::vector<float> first = Draw(50);
    Random::InitState(1234);
    EXPECT_EQ(Draw(50), first);
    Random::InitState(1235);
    EXPECT_NE(Draw(50), first);

    // A saved state replays from where it was taken.
    Random::InitState(7);
    Draw(10);
    const Random::State saved = Random::state();
    const std::vector<float> next = Draw(5);
    Random::state(saved);
    EXPECT_EQ(Draw(5), next);
}

TEST(RandomTest, FollowsThePublishedXorshiftSequence) {
    // Marsaglia, "Xorshift RNGs" (2003): from x, y, z, w = 123456789, 362436069, 521288629,
    // 88675123 the xor128 generator starts 3701687786, 458299110, 2500872618, 3633119408.
    Random::state({123456789u, 362436069u, 521288629u, 88675123u});
    const uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u};
    for (uint32_t e : expected) EXPECT_EQ(Random::NextUInt(), e);

    // A seed spreads as s, s·1812433253 + 1, ... (mod 2^32). For seed 0 that is the state
    // 0, 1, 1812433254, 1900727103 and the first outputs below, worked out from those rules outside
    // the engine; they must come out the same on every platform and standard library.
    Random::InitState(0);
    const uint32_t fromSeed0[] = {1900725526u, 1900725046u, 559298752u, 107093222u};
    for (uint32_t e : fromSeed0) EXPECT_EQ(Random::NextUInt(), e);
    Random::InitState(42);
    const uint32_t fromSeed42[] = {4076870683u, 2922739962u, 1700172395u, 2620808347u};
    for (uint32_t e : fromSeed42) EXPECT_EQ(Random::NextUInt(), e);

    // value() is the top 23 bits over 2^23 − 1: 3701687786 >> 9 = 7229858.
    Random::state({123456789u, 362436069u, 521288629u, 88675123u});
    EXPECT_FLOAT_EQ(Random::value(), 7229858.0f / 8388607.0f);
}

TEST(RandomTest, IntRangeNeverReturnsTheTop) {
    Random::InitState(99);
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        const int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        ++seen[r];
    }
    for (int count : seen) EXPECT_GT(count, 800);  // 1000 expected each

    // Even the largest raw output maps below the top: floor((2^32 − 1) · 3 / 2^32) = 2.
    NextOutputIsAllOnes();
    EXPECT_EQ(Random::Range(0, 3), 2);
    // The smallest maps to min (a span of 8 divides 2^32, so nothing is rejected).
    NextOutputIsZero();
    EXPECT_EQ(Random::Range(-4, 4), -4);

    struct Case {
        int min, max, expected;
    } degenerate[] = {
        {5, 5, 5},  // empty range: min
        {5, 2, 5},  // reversed: min
        {7, 8, 7},  // one value
    };
    for (const Case& c : degenerate) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ", " << c.max;
    }
    // The full int range neither overflows nor leaves it.
    const int low = std::numeric_limits<int>::min();
    const int high = std::numeric_limits<int>::max();
    for (int i = 0; i < 100; ++i) EXPECT_LT(Random::Range(low, high), high);

    // A container size is an integer too: the exclusive int version runs, so it is a safe index.
    static_assert(std::is_same_v<decltype(Random::Range(0, std::size_t{3})), int>);
    static_assert(std::is_same_v<decltype(Random::Range(0, 2.5f)), float>);
    NextOutputIsAllOnes();
    EXPECT_EQ(Random::Range(0, std::size_t{3}), 2);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    NextOutputIsAllOnes();
    EXPECT_EQ(Random::value(), 1.0f);
    NextOutputIsAllOnes();
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    NextOutputIsZero();
    EXPECT_EQ(Random::value(), 0.0f);
    NextOutputIsZero();
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    NextOutputIsAllOnes();
    // Exact even where min + (max − min) rounds below max (−10 + 6.2 gives −3.8000002).
    EXPECT_EQ(Random::Range(-10.0f, -3.8f), -3.8f);

    Random::InitState(5);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 5000; ++i) {
        const float r = Random::Range(2.0f, 5.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 5.0f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        const float reversed = Random::Range(5.0f, 2.0f);  // either order
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    EXPECT_LT(lowest, 2.01f);  // spread over the whole range
    EXPECT_GT(highest, 4.99f);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    const float wide = Random::Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(wide));  // no overflow of max − min
}

TEST(RandomTest, GeometricDrawsStayInTheirShapes) {
    Random::InitState(3);
    std::array<int, 4> quadrants{};
    for (int i = 0; i < 2000; ++i) {
        const Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        ++quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    for (int count : quadrants) EXPECT_GT(count, 400);  // 500 expected each
}

TEST(RandomTest, AnAllZeroStateIsRefused) {
    Random::InitState(11);
    const Random::State before = Random::state();
    LogCapture log;
    Random::state({0, 0, 0, 0});  // xorshift would return 0 forever
    EXPECT_TRUE(log.Contains("all-zero generator state"));
    EXPECT_EQ(Random::state(), before);
}
