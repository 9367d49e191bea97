#pragma once

namespace desktop {

/// Keeps the frame rate at the target when the display does not. With vsync granted the buffer
/// swap waits for the display and the pacer waits for nothing, unless the frames come in much
/// faster than the target all the same (a driver that accepts vsync and ignores it): then it
/// waits like without vsync.
class FramePacer {
public:
    /// Frames averaging under this fraction of the target mean the swap does not wait.
    static constexpr double kIgnoredVsyncFraction = 0.5;
    /// Frames watched before deciding that vsync is ignored.
    static constexpr int kProbeFrames = 30;

    FramePacer(double targetSeconds, bool vsync) : target_(targetSeconds), vsync_(vsync) {}

    double target() const { return target_; }
    bool limiting() const { return !vsync_; }

    /// How long to wait (seconds) after a frame that started at `frameStart` and whose work,
    /// swap included, ended at `now` (both seconds on one clock).
    double Wait(double frameStart, double now);

private:
    double target_;
    bool vsync_;
    int probed_ = 0;
    double probeTotal_ = 0;
};

}  // namespace desktop
