#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

/// The game's one random number generator, shared by everything, so a run started from the same
/// seed with the same inputs plays out the same way (the sim relies on it). It is Marsaglia's
/// xorshift128 with all conversions to floats and ranges done here, so a seed gives the same
/// numbers with every compiler and standard library. Until InitState is called the seed is 0.
/// Main thread only, like the rest of the engine.
class Random {
public:
    /// The whole generator state, to save and restore a sequence.
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    /// Restarts the sequence from `seed`.
    static void InitState(uint32_t seed);
    static State state();
    /// Continues from a state returned by state(). An all-zero state would repeat 0 forever
    /// and is refused with a log line (the current state is kept).
    static void state(const State& value);

    /// A float in [0, 1], both ends included (2^23 evenly spaced steps).
    static float value();
    /// A float in [min, max], both ends included; min and max may come in either order.
    static float Range(float min, float max);
    /// An int in [min, max): max is never returned. Returns min when max <= min.
    static int Range(int min, int max);
    /// Mixed arguments follow the reference API's promotions: all integers (say an int and a
    /// size) pick the int version with its exclusive top, any floating-point number the float one.
    template <detail::Number A, detail::Number B>
    static auto Range(A min, B max) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
            return Range(static_cast<int>(min), static_cast<int>(max));
        else
            return Range(static_cast<float>(min), static_cast<float>(max));
    }

    /// A point in the disc of radius 1 (edge included), evenly spread over its area.
    static Vector2 insideUnitCircle();
    /// A point in the ball of radius 1 (surface included), evenly spread over its volume.
    static Vector3 insideUnitSphere();
    /// A direction of length 1, evenly spread over the sphere.
    static Vector3 onUnitSphere();
    /// A rotation evenly spread over all rotations.
    static Quaternion rotation();

    /// The next raw 32-bit output of the generator.
    static uint32_t NextUInt();
};

}  // namespace engine
