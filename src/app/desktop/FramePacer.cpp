/*
 * Works out how much of the target time is left after a frame, averaging the first frames under
 * vsync to decide whether the swap really waits.
 */
#include "app/desktop/FramePacer.h"

namespace desktop {

double FramePacer::Wait(double frameStart, double now) {
    const double spent = now - frameStart;
    if (vsync_) {
        if (probed_ < kProbeFrames) {
            probeTotal_ += spent;
            // With a target of 1/60 s, thirty frames averaging under about 8.3 ms switch vsync off
            // for good.
            if (++probed_ == kProbeFrames && probeTotal_ / kProbeFrames < target_ * kIgnoredVsyncFraction) {
                vsync_ = false;
            }
        }
        if (vsync_) return 0;
    }
    return spent < target_ ? target_ - spent : 0;
}

}  // namespace desktop
