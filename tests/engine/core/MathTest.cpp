#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kHalfSqrt2 = std::sqrt(0.5f);

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    const Vector3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f) {
    const Vector2 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation: q and -q are one rotation, so compare the angle between them. The angle comes
// from the chord |a − b| (4 asin(|a − b| / 2)), which unlike acos of the dot product stays
// accurate for nearly equal unit quaternions.
::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                        float toleranceDegrees = 0.01f) {
    auto chord = [&](double sign) {
        const double dx = actual.x - sign * expected.x, dy = actual.y - sign * expected.y;
        const double dz = actual.z - sign * expected.z, dw = actual.w - sign * expected.w;
        return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
    };
    const double shorter = std::min(chord(1.0), chord(-1.0));
    const double angle = 4.0 * std::asin(std::min(shorter / 2.0, 1.0)) * 180.0 / 3.14159265358979;
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << angle << " degrees away from " << expected;
}

::testing::AssertionResult IsUnit(const Quaternion& q) {
    const float length = std::sqrt(Quaternion::Dot(q, q));
    if (std::fabs(length - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << q << " has length " << length;
}

}  // namespace

// ---- Mathf ------------------------------------------------------------------------------------

TEST(MathfTest, ApproximatelyIsRelativeWithADenormalFloor) {
    const float eps = Mathf::Epsilon;
    struct Case {
        float a, b;
        bool expected;
    } cases[] = {
        {0.0f, eps, true},             // zero against the smallest denormal: inside the 8 × Epsilon floor
        {0.0f, 7.0f * eps, true},      // still inside the floor
        {0.0f, 8.0f * eps, false},     // the floor is a strict bound
        {0.0f, 1e-38f, false},         // a tiny normal float is far beyond the floor
        {-0.0f, 0.0f, true},           // signed zeros
        {1.0f, 1.00000012f, true},     // the next float after 1 is within a millionth
        {1.0f, 1.00001f, false},       // ten millionths apart
        {1e6f, 1e6f + 0.5f, true},     // at a million the tolerance is 1
        {1e6f, 1e6f + 2.0f, false},    // beyond that tolerance
        {-1e6f, -1e6f - 0.5f, true},   // magnitudes, not signed values, set the tolerance
        {1e30f, 1.0000005e30f, true},  // relative tolerance at the top of the range
        {1e-30f, 2e-30f, false},       // tiny values that are twice each other
        {kNaN, kNaN, false},           // NaN is never close to anything
        {kInf, kInf, false},           // inf − inf is NaN
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a << " (swapped)";
    }
}

TEST(MathfTest, SignCountsZeroAsPositive) {
    struct Case {
        float value, expected;
    } cases[] = {
        {0.0f, 1.0f},              // zero is positive
        {-0.0f, 1.0f},             // so is negative zero
        {3.0f, 1.0f},              // positive
        {-2.0f, -1.0f},            // negative
        {-Mathf::Epsilon, -1.0f},  // the smallest negative denormal
        {kInf, 1.0f},              // infinities keep their sign
        {-kInf, -1.0f},            // and negative infinity
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Sign(c.value), c.expected) << c.value;
}

TEST(MathfTest, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float value, rounded;
    } cases[] = {
        {0.5f, 0.0f},              // a half goes to the even neighbour: down to 0
        {1.5f, 2.0f},              // up to 2
        {2.5f, 2.0f},              // down to 2 (away from zero would give 3)
        {3.5f, 4.0f},              // up to 4
        {-0.5f, -0.0f},            // negative halves likewise: to −0
        {-1.5f, -2.0f},            // to −2
        {-2.5f, -2.0f},            // to −2 (away from zero would give −3)
        {2.4999998f, 2.0f},        // just below a half
        {2.5000002f, 3.0f},        // just above a half
        {0.49999997f, 0.0f},       // the float below 0.5 (round(x + 0.5) tricks get this wrong)
        {-2.6f, -3.0f},            // ordinary rounding for negatives
        {8388609.0f, 8388609.0f},  // above 2^23 every float is whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), int(c.rounded)) << c.value;
    }

    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.99f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(Mathf::FloorToInt(-2147483648.0f), std::numeric_limits<int>::min());  // in range

    // Results an int cannot hold come back as INT_MIN, like the x86 conversion.
    const int invalid = std::numeric_limits<int>::min();
    EXPECT_EQ(Mathf::RoundToInt(kNaN), invalid);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), invalid);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), invalid);
    EXPECT_EQ(Mathf::CeilToInt(kInf), invalid);
}

TEST(MathfTest, AngleHelpersTakeTheShortestTurn) {
    struct DeltaCase {
        float current, target, expected;
    } deltas[] = {
        {10.0f, 350.0f, -20.0f},  // backwards across 0
        {350.0f, 10.0f, 20.0f},   // forwards across 360
        {0.0f, 180.0f, 180.0f},   // a half turn is +180
        {0.0f, -180.0f, 180.0f},  // also from the other side
        {0.0f, 181.0f, -179.0f},  // just past half way goes the other way round
        {0.0f, 540.0f, 180.0f},   // whole extra turns vanish
        {0.0f, -190.0f, 170.0f},  // negative targets wrap too
        {720.0f, 0.0f, 0.0f},     // two whole turns are no turn
    };
    for (const DeltaCase& c : deltas)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.expected) << c.current << " → " << c.target;

    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);  // not wrapped back to 0
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);  // t clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // the target as given
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);

    struct WrapCase {
        float t, length, repeat, pingPong;
    } wraps[] = {
        {0.0f, 2.0f, 0.0f, 0.0f},   // start
        {1.0f, 2.0f, 1.0f, 1.0f},   // on the way up
        {2.0f, 2.0f, 0.0f, 2.0f},   // Repeat wraps at length; PingPong peaks there
        {3.0f, 2.0f, 1.0f, 1.0f},   // PingPong on the way down
        {5.0f, 2.0f, 1.0f, 1.0f},   // second cycle
        {-1.0f, 2.0f, 1.0f, 1.0f},  // negative t wraps from the top
        {7.5f, 2.5f, 0.0f, 2.5f},   // exact multiples
    };
    for (const WrapCase& c : wraps) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t << " / " << c.length;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t << " / " << c.length;
    }
}

TEST(MathfTest, InterpolationClampsWhereTheNameSaysSo) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);  // empty range, no division by zero
    // 3t² − 2t³ at t = 1/4 is 3/16 − 2/64.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 2.0f), 1.0f);

    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);  // lands, never passes
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f);  // a negative step moves away

    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // min > max: the min test comes first
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(MathfTest, MixedArgumentsPromoteLikeTheScripts) {
    // One floating-point argument makes the float overload run; all integers the int one.
    static_assert(std::is_same_v<decltype(Mathf::Max(0, 2.5f)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Max(1, 2)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Min(std::size_t{3}, 5)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Abs(-3)), int>);

    EXPECT_EQ(Mathf::Max(0, 2.5f), 2.5f);
    EXPECT_EQ(Mathf::Min(0.5f, 1), 0.5f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Min({3.0f, 1.0f, 2.0f}), 1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);  // empty list: 0
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
}

// ---- SmoothDamp -------------------------------------------------------------------------------

TEST(SmoothDampTest, FirstStepFollowsTheSpringFormula) {
    // With st the smooth time and dt the frame time: w = 2 / st, x = w dt, and
    // e = 1 / (1 + x + 0.48 x² + 0.235 x³). Every row below has x = 0.2, so e = 1 / 1.22108.
    const double e = 1.0 / 1.22108;
    struct Case {
        const char* what;
        float current, target, velocity, smoothTime, maxSpeed, dt;
        double out, velocityAfter;
    } cases[] = {
        // change = −10, temp = (0 + 2 (−10)) 0.1 = −2: v = 4e, out = 10 + (−10 − 2) e.
        {"0 to 10 from rest", 0.0f, 10.0f, 0.0f, 1.0f, Mathf::Infinity, 0.1f, 10.0 - 12.0 * e, 4.0 * e},
        // change clamped to −maxSpeed st = −2, so the stand-in target is 2: temp = −0.4,
        // v = 0.8e, out = 2 + (−2 − 0.4) e.
        {"capped at 2 units/s", 0.0f, 10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 2.0 - 2.4 * e, 0.8 * e},
        // w = 4, change = 2, temp = (0 + 4 · 2) 0.05 = 0.4: v = −1.6e, out = 3 + 2.4e.
        {"5 down to 3", 5.0f, 3.0f, 0.0f, 0.5f, Mathf::Infinity, 0.05f, 3.0 + 2.4 * e, -1.6 * e},
        // change = −1, temp = (1 + 2 (−1)) 0.1 = −0.1: v = (1 + 0.2) e, out = 1 + (−1 − 0.1) e.
        {"moving along already", 0.0f, 1.0f, 1.0f, 1.0f, Mathf::Infinity, 0.1f, 1.0 - 1.1 * e, 1.2 * e},
        // At the target with a leftover velocity the guard does not fire (target − current is
        // not > 0, and out > target): temp = 0.1, v = (1 − 0.2) e, out = 4 + 0.1e.
        {"at the target, still moving", 4.0f, 4.0f, 1.0f, 1.0f, Mathf::Infinity, 0.1f, 4.0 + 0.1 * e,
         0.8 * e},
    };
    for (const Case& c : cases) {
        float velocity = c.velocity;
        const float out = Mathf::SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(out, c.out, 1e-5) << c.what;
        EXPECT_NEAR(velocity, c.velocityAfter, 1e-5) << c.what;
    }

    // A smooth time of 0 counts as 0.0001 s: w = 20000, x = 400 at 50 fps, so
    // e = 1 / (1 + 400 + 0.48 · 400² + 0.235 · 400³) = 1 / 15117201 and
    // out = 1 + (−1 − 400) e: the target almost at once.
    float velocity = 0.0f;
    const float out = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.0f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(out, 1.0 - 401.0 / 15117201.0, 1e-6);
}

TEST(SmoothDampTest, ConvergesInAFewSmoothTimesAtAnyFrameRate) {
    // The critically damped spring leaves (1 + w t) e^(−w t) of the distance after t seconds:
    // 3e^−2 ≈ 0.41 after one smooth time, 11e^−10 ≈ 0.0005 after five.
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        for (float smoothTime : {0.2f, 1.0f}) {
            const float dt = 1.0f / fps;
            float position = 0.0f;
            float velocity = 0.0f;
            float previous = position;
            const int framesPerSmoothTime = int(std::lround(smoothTime * fps));
            for (int frame = 1; frame <= 5 * framesPerSmoothTime; ++frame) {
                position = Mathf::SmoothDamp(position, 10.0f, velocity, smoothTime, Mathf::Infinity, dt);
                ASSERT_GE(position, previous) << "moved backwards at frame " << frame << ", fps " << fps;
                ASSERT_LE(position, 10.0f) << "passed the target at frame " << frame << ", fps " << fps;
                previous = position;
                if (frame == framesPerSmoothTime) {
                    EXPECT_NEAR(10.0f - position, 4.06f, 0.3f) << "after one smooth time, fps " << fps;
                }
            }
            EXPECT_NEAR(position, 10.0f, 0.01f)
                << "after five smooth times, fps " << fps << ", smooth time " << smoothTime;
        }
    }
}

TEST(SmoothDampTest, LandsOnTheTargetInsteadOfPassingIt) {
    struct Case {
        const char* what;
        float current, target, velocity;
    } cases[] = {
        // Unguarded, out would be 1 + (−1 + 9.8) e ≈ 8.2.
        {"rushing up past the target", 0.0f, 1.0f, 100.0f},
        {"rushing down past the target", 1.0f, 0.0f, -100.0f},  // unguarded: 0 + (1 − 9.8) e
        // (0 > 0) == (out > target) holds when out lands exactly on the target.
        {"resting on the target", 4.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float velocity = c.velocity;
        const float out = Mathf::SmoothDamp(c.current, c.target, velocity, 1.0f, Mathf::Infinity, 0.1f);
        EXPECT_EQ(out, c.target) << c.what;
        EXPECT_EQ(velocity, 0.0f) << c.what;
    }

    // The vector forms judge "past" along the line from the start to the target, so a sideways
    // velocity that carries the point beyond the target's plane also lands on it.
    Vector3 velocity3(100.0f, 50.0f, 0.0f);
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero(), Vector3(1, 0, 0), velocity3, 1.0f, Mathf::Infinity, 0.1f),
              Vector3(1, 0, 0));
    EXPECT_EQ(velocity3, Vector3::zero());
    Vector2 velocity2(0.0f, -100.0f);
    EXPECT_EQ(Vector2::SmoothDamp(Vector2(0, 5), Vector2(0, 0), velocity2, 1.0f, Mathf::Infinity, 0.1f),
              Vector2(0, 0));
    EXPECT_EQ(velocity2, Vector2::zero());
}

TEST(SmoothDampTest, MaxSpeedBoundsEveryStep) {
    // Chasing a stand-in target maxSpeed × st away, the spring's speed tends to maxSpeed from
    // below and never exceeds it.
    const float maxSpeed = 5.0f;
    for (float fps : {10.0f, 30.0f, 60.0f, 144.0f}) {
        for (float smoothTime : {0.05f, 0.3f, 1.0f}) {
            const float dt = 1.0f / fps;
            float position = 0.0f;
            float velocity = 0.0f;
            Vector3 position3(1, 2, 3);
            Vector3 velocity3;
            const Vector3 farAway = position3 + Vector3(600, 0, 800);
            for (int frame = 0; frame < 600; ++frame) {
                const float next = Mathf::SmoothDamp(position, 1000.0f, velocity, smoothTime, maxSpeed, dt);
                ASSERT_LE(next - position, maxSpeed * dt * 1.0001f) << "fps " << fps << ", frame " << frame;
                position = next;
                const Vector3 next3 =
                    Vector3::SmoothDamp(position3, farAway, velocity3, smoothTime, maxSpeed, dt);
                ASSERT_LE(Vector3::Distance(next3, position3), maxSpeed * dt * 1.0001f)
                    << "vector, fps " << fps << ", frame " << frame;
                position3 = next3;
            }
            // The steady speed solves v = (v − w (v + w c) dt) e with c = −maxSpeed st, which gives
            // v = 2 maxSpeed / (2 + 0.48 x + 0.235 x²): the cap itself only as x = w dt goes to 0.
            const float x = 2.0f / smoothTime * dt;
            EXPECT_NEAR(velocity, 2.0f * maxSpeed / (2.0f + 0.48f * x + 0.235f * x * x), 1e-3f)
                << "fps " << fps << ", smooth time " << smoothTime;
        }
    }
}

TEST(SmoothDampTest, VectorFormMatchesTheScalarOneAlongALine) {
    // Moving along a straight line, the vector forms are the scalar form times the direction,
    // including the speed cap, which applies to the length of the change.
    const Vector3 start(1, 2, 3);
    const Vector3 direction(0.6f, 0.0f, 0.8f);
    const Vector2 start2(-4, 1);
    const Vector2 direction2(0.6f, 0.8f);
    float distance = 0.0f;
    float speed = 0.0f;
    Vector3 position = start;
    Vector3 velocity;
    Vector2 position2 = start2;
    Vector2 velocity2;
    for (int frame = 0; frame < 40; ++frame) {
        distance = Mathf::SmoothDamp(distance, 50.0f, speed, 1.0f, 2.0f, 0.1f);
        position = Vector3::SmoothDamp(position, start + direction * 50.0f, velocity, 1.0f, 2.0f, 0.1f);
        position2 = Vector2::SmoothDamp(position2, start2 + direction2 * 50.0f, velocity2, 1.0f, 2.0f, 0.1f);
        ASSERT_TRUE(Near(position, start + direction * distance, 1e-4f)) << "frame " << frame;
        ASSERT_TRUE(Near(velocity, direction * speed, 1e-4f)) << "frame " << frame;
        ASSERT_TRUE(Near(position2, start2 + direction2 * distance, 1e-4f)) << "frame " << frame;
        ASSERT_TRUE(Near(velocity2, direction2 * speed, 1e-4f)) << "frame " << frame;
    }
}

// ---- Vector2 and Vector3 ----------------------------------------------------------------------

TEST(VectorTest, EqualityIsApproximate) {
    const Vector3 p(1, 2, 3);
    struct Case {
        Vector3 offset;
        bool equal;
    } cases[] = {
        {{5e-6f, 0, 0}, true},           // well under 0.00001 apart
        {{2e-5f, 0, 0}, false},          // over it
        {{6e-6f, 6e-6f, 6e-6f}, false},  // each axis is close, the length (1.04e-5) is not
        {{0, 0, 0}, true},               // identical
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p == p + c.offset, c.equal) << c.offset;
        EXPECT_EQ(p != p + c.offset, !c.equal) << c.offset;
    }
    EXPECT_TRUE(Vector2(0, 0) == Vector2(7e-6f, 7e-6f));   // length 9.9e-6
    EXPECT_FALSE(Vector2(0, 0) == Vector2(8e-6f, 8e-6f));  // length 1.13e-5
}

TEST(VectorTest, NormalizingTreatsTinyVectorsAsZero) {
    struct Case {
        Vector3 v, expected;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},  // 3-4-5 triangle
        {{0, 0, -2e-5f}, {0, 0, -1}},  // short but above the 0.00001 cut-off
        {{0, 0, 1e-6f}, {0, 0, 0}},    // below it: zero, not a blown-up direction
        {{0, 0, 0}, {0, 0, 0}},        // zero stays zero (no NaN)
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.v.normalized(), c.expected)) << c.v;
        Vector3 inPlace = c.v;
        inPlace.Normalize();
        EXPECT_TRUE(Near(inPlace, c.expected)) << c.v;
    }
    EXPECT_TRUE(Near(Vector2(1e-6f, 0).normalized(), Vector2::zero()));
    EXPECT_TRUE(Near(Vector2(0, -5).normalized(), Vector2(0, -1)));
}

TEST(VectorTest, AnglesAreDegrees) {
    struct Case {
        Vector3 from, to;
        float unsignedAngle, signedAboutUp;
    } cases[] = {
        {Vector3::forward(), Vector3::right(), 90.0f, 90.0f},   // a right turn is positive about up
        {Vector3::right(), Vector3::forward(), 90.0f, -90.0f},  // a left turn negative
        {Vector3::right(), Vector3::left(), 180.0f, 180.0f},    // no turning side: Sign(0) is +1
        {Vector3::right(), {5, 0, 0}, 0.0f, 0.0f},              // length does not matter
        {Vector3::right(), {1, 1, 0}, 45.0f, 45.0f},            // a turn not about up at all: Sign(0)
        {Vector3::zero(), Vector3::right(), 0.0f, 0.0f},        // a zero vector gives 0
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.unsignedAngle, 1e-3f) << c.from << " → " << c.to;
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up()), c.signedAboutUp, 1e-3f)
            << c.from << " → " << c.to;
    }
    // right × (1, 1, 0) is +z, so about forward the turn is positive and about back negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), {1, 1, 0}, Vector3::forward()), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), {1, 1, 0}, Vector3::back()), -45.0f, 1e-3f);

    // In the plane, counter-clockwise (x toward y) is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(-1, 1)), 135.0f, 1e-3f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
}

TEST(VectorTest, CrossProjectAndReflect) {
    struct CrossCase {
        Vector3 a, b, expected;
    } crosses[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},  // x × y = z
        {Vector3::up(), Vector3::forward(), Vector3::right()},  // y × z = x
        {Vector3::forward(), Vector3::right(), Vector3::up()},  // z × x = y
        {Vector3::up(), Vector3::right(), Vector3::back()},     // order matters
        {{2, 0, 0}, {4, 0, 0}, Vector3::zero()},                // parallel
    };
    for (const CrossCase& c : crosses)
        EXPECT_TRUE(Near(Vector3::Cross(c.a, c.b), c.expected)) << c.a << " × " << c.b;

    const Vector3 v(3, 4, 5);
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));  // any length of normal
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::zero()), Vector3::zero()));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 3, 0}), {3, 0, 5}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::zero()), v));  // no plane: unchanged
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector2::Reflect({2, -3}, Vector2::up()), {2, 3}));
    EXPECT_TRUE(Near(Vector2::Perpendicular({2, 1}), {-1, 2}));  // a quarter turn counter-clockwise
}

TEST(VectorTest, MoveTowardsAndClampMagnitude) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3.0f, {3, 0, 0}},    // a step along the way
        {{0, 0, 0}, {10, 0, 0}, 20.0f, {10, 0, 0}},  // lands on the target
        {{0, 0, 0}, {10, 0, 0}, -3.0f, {-3, 0, 0}},  // a negative step moves away
        {{1, 1, 1}, {1, 1, 1}, 5.0f, {1, 1, 1}},     // already there
        {{0, 0, 0}, {3, 0, 4}, 2.5f, {1.5f, 0, 2}},  // half of a 3-4-5 diagonal
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected))
            << c.current << " → " << c.target << " by " << c.maxDelta;
    }
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 4}, 1.0f), {0, 1}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({30, 40, 0}, 5.0f), {3, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({1, 0, 0}, 5.0f), {1, 0, 0}));  // short enough already
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({0, -9}, 3.0f), {0, -3}));
}

TEST(VectorTest, RotateTowardsTurnsAndStretchesWithinTheLimits) {
    const float quarter = Mathf::PI / 2.0f;
    // 45° of the 90° from right to forward, and the length 1 moved half a unit toward 2.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right(), {0, 0, 2}, quarter / 2.0f, 0.5f),
                     Vector3(kHalfSqrt2, 0, kHalfSqrt2) * 1.5f));
    // Plenty of turn and stretch: exactly the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right(), {0, 0, 2}, 4.0f, 5.0f), {0, 0, 2}));
    // Opposite directions: a quarter turn about some axis at right angles.
    const Vector3 turned = Vector3::RotateTowards(Vector3::right(), Vector3::left(), quarter, 0.0f);
    EXPECT_NEAR(turned.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(turned, Vector3::right()), 0.0f, 1e-5f);
    // A negative angle turns away, but never beyond the opposite direction.
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::right(), Vector3::forward(), -10.0f, 0.0f), Vector3::back()));
    // A zero vector has no direction: it moves like MoveTowards.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::zero(), {0, 3, 0}, 1.0f, 1.0f), {0, 1, 0}));
}

namespace {
template <class A, class B>
concept Addable = requires(A a, B b) {
    a + b;
};
}  // namespace

TEST(VectorTest, Vector2AndVector3ConvertImplicitly) {
    const Vector2 flat = Vector3(1, 2, 3);  // z dropped
    EXPECT_EQ(flat, Vector2(1, 2));
    const Vector3 raised = Vector2(4, 5);  // z = 0
    EXPECT_EQ(raised.z, 0.0f);
    EXPECT_TRUE(Near(raised, {4, 5, 0}));
    // A 2D value goes straight into 3D maths: a quarter turn about forward takes right to up.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90.0f, Vector3::forward()) * Vector2(1, 0), {0, 1, 0}));
    // Mixing the two in one operator is ambiguous, so it does not compile (as in the scripts).
    static_assert(!Addable<Vector2, Vector3>);
    static_assert(Addable<Vector3, Vector3>);

    struct Case {
        Vector3 v;
        bool finite;
    } cases[] = {
        {{1, 2, 3}, true},       // ordinary numbers
        {{kNaN, 0, 0}, false},   // NaN in x
        {{0, kInf, 0}, false},   // infinity in y
        {{0, 0, -kInf}, false},  // negative infinity in z (not dropped like a 2D conversion would)
    };
    for (const Case& c : cases) EXPECT_EQ(IsFinite(c.v), c.finite) << c.v;
    EXPECT_FALSE(IsFinite(Vector2(1, kNaN)));
    EXPECT_TRUE(IsFinite(Vector2(1, 2)));
}

TEST(VectorTest, BadIndexIsReportedAsAProgrammingError) {
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0] + v[1] * 10 + v[2] * 100, 321.0f);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_DEBUG_DEATH({ (void)v[3]; }, "Vector3 index 3 is out of range \\(0 to 2\\)");
    EXPECT_DEBUG_DEATH({ (void)Vector2()[-1]; }, "Vector2 index -1 is out of range \\(0 to 1\\)");
}

// ---- Quaternion -------------------------------------------------------------------------------

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Each row rotates the three basis vectors; the expected images are worked out by hand,
    // turning about world z first, then x, then y. About x, +90 takes up to forward and forward
    // to down; about y, forward to right and right to back; about z, right to up and up to left.
    const Vector3 R = Vector3::right(), U = Vector3::up(), F = Vector3::forward();
    const Vector3 L = Vector3::left(), D = Vector3::down(), B = Vector3::back();
    struct Case {
        Vector3 euler, right, up, forward;
    } cases[] = {
        {{90, 0, 0}, R, F, D},    // pitch: nose down
        {{0, 90, 0}, B, U, R},    // yaw: turn right
        {{0, 0, 90}, U, L, F},    // roll
        {{-90, 0, 0}, R, B, U},   // nose up
        {{0, 180, 0}, L, U, B},   // turn round
        {{90, 90, 0}, B, R, D},   // x then y: up → forward → right
        {{0, 90, 90}, U, F, R},   // z then y: up → left → forward
        {{90, 0, 90}, F, L, D},   // z then x: right → up → forward (x first would give up)
        {{90, 90, 90}, R, F, D},  // all three: right → up → forward → right
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        EXPECT_TRUE(IsUnit(q)) << c.euler;
        EXPECT_TRUE(Near(q * R, c.right)) << "right under Euler" << c.euler;
        EXPECT_TRUE(Near(q * U, c.up)) << "up under Euler" << c.euler;
        EXPECT_TRUE(Near(q * F, c.forward)) << "forward under Euler" << c.euler;
    }

    // For any angles, Euler is the product of the three axis turns in that order.
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {400, -30, 720}, {89, 1, -179}};
    for (const Vector3& a : angles) {
        const Quaternion expected =
            Quaternion::AngleAxis(a.y, U) * Quaternion::AngleAxis(a.x, R) * Quaternion::AngleAxis(a.z, F);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a.x, a.y, a.z), expected)) << a;
    }
}

TEST(QuaternionTest, EulerAnglesInvertsEuler) {
    // Away from x = ±90 the angles come back as given, each wrapped into [0, 360).
    struct Case {
        Vector3 euler, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},              // identity: 0, never 360
        {{30, 45, 60}, {30, 45, 60}},        // plain
        {{-30, -45, -60}, {330, 315, 300}},  // negatives wrap
        {{10, 370, 725}, {10, 10, 5}},       // extra turns vanish
        {{89, 10, 20}, {89, 10, 20}},        // close to the lock but clear of it
        {{-89, 200, 300}, {271, 200, 300}},  // near the other lock, x wraps to 271
        {{45, 180, 90}, {45, 180, 90}},      // a half turn in y
        {{0, 359.5f, 0}, {0, 359.5f, 0}},    // just under a full turn stays there
        {{0, -0.01f, 0}, {0, 359.99f, 0}},   // tiny negatives wrap to just under 360
        // x past 90 is folded: Ry(180) Rx(60) Rz(180) is the same rotation as Rx(120).
        {{120, 0, 0}, {60, 180, 180}},  // folded into x in [−90, 90]
        // At x = ±90 z turns about the same world axis as y: Rx(90) Rz(c) = Ry(−c) Rx(90) and
        // Rx(−90) Rz(c) = Ry(c) Rx(−90), so the whole turn moves into y and z is 0.
        {{90, 30, 20}, {90, 10, 0}},    // nose down: y − z
        {{-90, 30, 20}, {270, 50, 0}},  // nose up: y + z
    };
    for (const Case& c : cases) {
        const Vector3 result = Quaternion::Euler(c.euler).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(result[i], 0.0f) << c.euler << " gave " << result;
            EXPECT_LT(result[i], 360.0f) << c.euler << " gave " << result;
            EXPECT_NEAR(Mathf::DeltaAngle(result[i], c.expected[i]), 0.0f, 2e-3f)
                << c.euler << " gave " << result << ", expected " << c.expected;
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(result), Quaternion::Euler(c.euler))) << c.euler;
    }
}

TEST(QuaternionTest, AngleAxisFollowsTheLeftHandedWorld) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(
        Near(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right()));  // axis length
    EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), Vector3::left()));
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());  // no axis, no turn

    float angle = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(70, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(kHalfSqrt2, kHalfSqrt2, 0)));
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Near(axis, Vector3::right()));
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionIntoAnother) {
    struct Case {
        const char* what;
        Vector3 from, to;
    } cases[] = {
        {"right to up", Vector3::right(), Vector3::up()},
        {"lengths are ignored", {2, 0, 0}, {0, 0, 5}},
        {"skewed", {1, 2, 3}, {-2, 0.5f, 1}},
        {"nearly parallel (0.57°)", {1, 0, 0}, {1, 1e-2f, 0}},
        {"parallel", {0, 2, 0}, {0, 1, 0}},
        {"up to down", Vector3::up(), Vector3::down()},
        {"right to left", Vector3::right(), Vector3::left()},
        {"forward to back", Vector3::forward(), Vector3::back()},
        {"opposite diagonals", {1, 1, 0}, {-2, -2, 0}},
        {"opposite skewed", {1, 2, 3}, {-1, -2, -3}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q)) << c.what;
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.what;
        // The smallest such rotation turns by exactly the angle between the two...
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 0.01f)
            << c.what;
        // ...about an axis at right angles to both, which it leaves in place.
        const Vector3 axis = Vector3::Cross(c.from, c.to);
        if (axis.sqrMagnitude() > 1e-6f) {
            EXPECT_TRUE(Near(q * axis, axis, 1e-4f)) << c.what;
        }
    }
    EXPECT_EQ(Quaternion::FromToRotation({0, 2, 0}, {0, 1, 0}), Quaternion::identity());
    // Up to down is a half turn about right (so setting a transform's up to down flips it
    // over its right axis, keeping right where it was).
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::up(), Vector3::down()), {1, 0, 0, 0}));
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, LookRotationBuildsAnUprightBasis) {
    const Vector3 R = Vector3::right(), U = Vector3::up(), F = Vector3::forward();
    const Vector3 L = Vector3::left(), D = Vector3::down(), B = Vector3::back();
    const float h = kHalfSqrt2;
    // Forward becomes the given direction, right is Cross(upwards, forward) normalised, and up
    // is Cross(forward, right): in the plane of forward and upwards, on the upwards side.
    struct Case {
        const char* what;
        Vector3 forward, upwards, right, up, forwardOut;
    } cases[] = {
        {"identity", F, U, R, U, F},
        {"lengths are ignored", {0, 0, 3}, {0, 2, 0}, R, U, F},
        {"look right", R, U, B, U, R},
        {"look back", B, U, L, U, B},
        {"look up and ahead", {0, 1, 1}, U, R, {0, h, -h}, {0, h, h}},
        {"up need not be at right angles", F, {0, 1, 1}, R, U, F},
        {"a sideways up", R, F, U, F, R},
        // Looking along upwards there is no plane for up: it is FromToRotation(forward, dir),
        // a quarter turn about right for down and about left for up.
        {"look straight down", D, U, R, F, D},
        {"look straight up", U, U, R, B, U},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.upwards);
        EXPECT_TRUE(IsUnit(q)) << c.what;
        EXPECT_TRUE(Near(q * R, c.right)) << c.what << ": right";
        EXPECT_TRUE(Near(q * U, c.up)) << c.what << ": up";
        EXPECT_TRUE(Near(q * F, c.forwardOut)) << c.what << ": forward";
    }
    EXPECT_EQ(Quaternion::LookRotation(F), Quaternion::identity());  // upwards defaults to world up

    LogCapture log;
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    const Quaternion rotations[] = {
        Quaternion::Euler(30, 45, 60),
        Quaternion::AngleAxis(170, {1, -2, 0.5f}),
        Quaternion::identity(),
    };
    const Vector3 v(1, -2, 3);
    for (const Quaternion& q : rotations) {
        const Quaternion inverse = Quaternion::Inverse(q);
        EXPECT_TRUE(Near(inverse * (q * v), v, 1e-4f)) << q;
        EXPECT_TRUE(Near(q * (inverse * v), v, 1e-4f)) << q;
        EXPECT_TRUE(SameRotation(q * inverse, Quaternion::identity())) << q;
    }
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion::AngleAxis(30, {0, 1, 1})),
                             Quaternion::AngleAxis(-30, {0, 1, 1})));
    // Not just the conjugate: a quaternion of length 2 inverts to length 1/2.
    const Quaternion inverse = Quaternion::Inverse({0, 0, 0, 2});
    EXPECT_FLOAT_EQ(inverse.w, 0.5f);
}

TEST(QuaternionTest, AnglesAndInterpolationTakeTheShorterArc) {
    const Vector3 up = Vector3::up();
    const Quaternion id = Quaternion::identity();
    const Quaternion quarter = Quaternion::AngleAxis(90, up);
    const Quaternion quarterNegated(-quarter.x, -quarter.y, -quarter.z, -quarter.w);  // same rotation

    EXPECT_NEAR(Quaternion::Angle(id, quarter), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(id, quarterNegated), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(270, up)), 90.0f, 1e-3f);  // the short way
    EXPECT_EQ(Quaternion::Angle(quarter, quarterNegated), 0.0f);

    struct Case {
        const char* what;
        Quaternion result;
        float expectedDegreesAboutUp;
    } cases[] = {
        {"Slerp half way", Quaternion::Slerp(id, quarter, 0.5f), 45.0f},
        {"Slerp to the other sign of the target", Quaternion::Slerp(id, quarterNegated, 0.5f), 45.0f},
        {"Slerp a third of the way", Quaternion::Slerp(id, quarter, 1.0f / 3.0f), 30.0f},
        {"Slerp clamps t", Quaternion::Slerp(id, quarter, 2.0f), 90.0f},
        {"SlerpUnclamped goes on", Quaternion::SlerpUnclamped(id, quarter, 1.5f), 135.0f},
        {"Lerp half way (symmetric, so exact)", Quaternion::Lerp(id, quarter, 0.5f), 45.0f},
        {"Lerp to the other sign", Quaternion::Lerp(id, quarterNegated, 0.5f), 45.0f},
        {"Lerp clamps t", Quaternion::Lerp(id, quarter, -1.0f), 0.0f},
        {"RotateTowards by a step", Quaternion::RotateTowards(id, quarter, 30.0f), 30.0f},
        {"RotateTowards never passes", Quaternion::RotateTowards(id, quarter, 120.0f), 90.0f},
        {"RotateTowards backwards", Quaternion::RotateTowards(id, quarter, -30.0f), -30.0f},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsUnit(c.result)) << c.what;
        EXPECT_TRUE(SameRotation(c.result, Quaternion::AngleAxis(c.expectedDegreesAboutUp, up))) << c.what;
    }
}

TEST(QuaternionTest, EqualityComparesRotations) {
    const Quaternion id = Quaternion::identity();
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // one rotation, two signs
    // |dot| > 1 − 1e-6 means a half angle under acos(1 − 1e-6) ≈ 0.081°: rotations less than
    // about 0.16° apart compare equal.
    EXPECT_TRUE(Quaternion::AngleAxis(0.1f, Vector3::up()) == id);
    EXPECT_TRUE(Quaternion::AngleAxis(0.3f, Vector3::up()) != id);
    EXPECT_TRUE(q != id);

    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 2).normalized(), id));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), id);  // no length: the identity, not NaN
    const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    EXPECT_TRUE(IsUnit(scaled.normalized()));
    EXPECT_TRUE(SameRotation(scaled.normalized(), q));
}

// ---- Color ------------------------------------------------------------------------------------

TEST(ColorTest, NamedColoursAndBlending) {
    // The engine's yellow is the warm 255, 235, 4 of the scripts, not pure (1, 1, 0).
    const Color yellow = Color::yellow();
    EXPECT_EQ(std::lround(yellow.r * 255), 255);
    EXPECT_EQ(std::lround(yellow.g * 255), 235);
    EXPECT_EQ(std::lround(yellow.b * 255), 4);
    EXPECT_EQ(yellow.a, 1.0f);
    EXPECT_EQ(Color(), Color::black());  // opaque black by default
    EXPECT_EQ(Color::clear().a, 0.0f);

    struct Case {
        const char* what;
        Color result, expected;
    } cases[] = {
        {"a quarter of black to white",
         Color::Lerp(Color::black(), Color::white(), 0.25f),
         {0.25f, 0.25f, 0.25f, 1}},
        {"alpha blends too", Color::Lerp(Color::clear(), Color::white(), 0.5f), {0.5f, 0.5f, 0.5f, 0.5f}},
        {"t is clamped", Color::Lerp(Color::red(), Color::blue(), 2.0f), Color::blue()},
        {"scaling includes alpha", Color::white() * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"tinting multiplies channels", Color(1, 0.5f, 0.2f) * Color::gray(), {0.5f, 0.25f, 0.1f, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what << ": " << c.result;

    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color(0.500001f, 0.5f, 0.5f));             // approximate
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) != Color(0.5f + 1.0f / 255.0f, 0.5f, 0.5f));  // one 8-bit step
}
