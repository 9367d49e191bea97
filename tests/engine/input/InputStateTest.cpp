// Key and pointer state as a frame sees it.

#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

// Queued events become visible through the getters after BeginFrame, so each step here queues
// first, begins a frame, then checks.
TEST(InputState, KeyEdgesLastOneFrameAndAQuickTapIsNeverLost) {
    InputState s;
    s.QueueKey(KeyCode::Space, true);
    s.BeginFrame();
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    // Nothing is queued for this frame: the down edge must expire while the held state carries
    // over.
    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyDown(KeyCode::Space)) << "went down only in the first frame";
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    s.QueueKey(KeyCode::Space, false);
    s.BeginFrame();
    EXPECT_TRUE(s.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(s.GetKey(KeyCode::Space));

    // Pressed and released between two frames: both edges show in the next frame.
    s.QueueKey(KeyCode::A, true);
    s.QueueKey(KeyCode::A, false);
    s.BeginFrame();
    EXPECT_TRUE(s.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::A));
    // Held state follows the last queued event, even though both edges are reported.
    EXPECT_FALSE(s.GetKey(KeyCode::A));
}

TEST(InputState, ReleaseAllLetsGoOfKeysTheMouseAndEveryFinger) {
    InputState s;
    s.QueueKey(KeyCode::D, true);
    s.QueuePointer({0, true, {10, 10}});
    s.QueuePointer({7, true, {100, 50}});  // a finger holding a control
    s.QueuePointer({8, true, {900, 60}});  // and another
    s.QueuePointer({8, false, {900, 60}}); // which already let go
    s.BeginFrame();
    s.ReleaseAll();
    s.BeginFrame();
    EXPECT_TRUE(s.GetKeyUp(KeyCode::D));
    // Pointer 0 went down above, and its release must also read as mouse button 0 going up.
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    int fingerSevenReleases = 0, fingerEightReleases = 0;
    for (const PointerEvent& e : s.pointerEvents()) {
        // The list must hold this frame's events alone; a press left from the previous frame would
        // fail here.
        EXPECT_FALSE(e.down);
        fingerSevenReleases += e.pointerId == 7;
        fingerEightReleases += e.pointerId == 8;
    }
    EXPECT_EQ(fingerSevenReleases, 1) << "released where it was held";
    EXPECT_EQ(fingerEightReleases, 0) << "a finger that is up gets no second release";
}

TEST(InputState, KeyNamesRoundTrip) {
    // Value 0 is skipped, and Count is the exclusive bound. Two keys sharing one name would fail
    // the round trip.
    for (int k = 1; k < int(KeyCode::Count); ++k) {
        const auto back = KeyFromName(KeyName(KeyCode(k)));
        // ASSERT leaves the test here, so the dereference below never touches an empty optional.
        ASSERT_TRUE(back.has_value()) << KeyName(KeyCode(k));
        EXPECT_EQ(*back, KeyCode(k));
    }
    EXPECT_FALSE(KeyFromName("Jump").has_value());
}

} // namespace
