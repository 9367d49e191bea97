#pragma once

#include <cstdint>

namespace engine {

/// The world's clocks, advanced once a frame by the frame loop.
struct Clocks {
    double time = 0;              // game time: sum of frame times (scaled)
    double unscaledTime = 0;      // sum of unscaled frame times
    double realtime = 0;          // real time since start (not capped)
    double fixedTime = 0;         // game time reached by the fixed steps
    float deltaTime = 0;          // this frame's scaled frame time
    float unscaledDeltaTime = 0;  // this frame's unscaled frame time, capped
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Read-only access to the current world's clocks, as game code expects it, plus the time scale.
/// Seconds throughout.
class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    /// Longest frame the simulation takes in one go; longer frames are cut to this.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    /// This frame's game time step; inside a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Game time at the start of this frame.
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedTime();
    static float timeScale();
    /// Sets the time scale; it applies from the next frame. A negative value is refused with a
    /// log line.
    static void timeScale(float value);
    static int frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
