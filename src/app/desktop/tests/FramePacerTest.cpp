#include <gtest/gtest.h>

#include "app/desktop/FramePacer.h"

namespace desktop {
namespace {

TEST(FramePacer, WaitsOutTheFrameOnlyWhenTheDisplayDoesNot) {
    const double target = 1.0 / 60;
    // Without vsync: the rest of the frame, nothing for a late frame.
    FramePacer limiter(target, false);
    EXPECT_NEAR(limiter.Wait(10.0, 10.005), target - 0.005, 1e-12);
    EXPECT_EQ(limiter.Wait(10.0, 10.05), 0.0);

    // Vsync that works: swaps take a whole frame, the pacer never waits.
    FramePacer honest(target, true);
    for (int i = 0; i < FramePacer::kProbeFrames * 2; ++i) EXPECT_EQ(honest.Wait(0, target), 0.0);
    EXPECT_FALSE(honest.limiting());

    // Vsync granted but ignored: frames far shorter than the target; after the probe it limits.
    FramePacer ignored(target, true);
    for (int i = 0; i + 1 < FramePacer::kProbeFrames; ++i) EXPECT_EQ(ignored.Wait(0, 0.001), 0.0);
    EXPECT_FALSE(ignored.limiting());
    EXPECT_NEAR(ignored.Wait(0, 0.001), target - 0.001, 1e-12);  // the last frame of the probe decides
    EXPECT_TRUE(ignored.limiting());
    EXPECT_NEAR(ignored.Wait(0, 0.001), target - 0.001, 1e-12);
}

}  // namespace
}  // namespace desktop
