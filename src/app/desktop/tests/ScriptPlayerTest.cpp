/*
 * Runs parsed input scripts against a world stepped by hand, checking which frame each key change
 * lands in and that a click without a target fails with an error locating it in the script.
 */
#include <gtest/gtest.h>

#include "app/desktop/ScriptPlayer.h"
#include "app/desktop/UIDrawList.h"
#include "engine/scene/World.h"

namespace desktop {
namespace {

using engine::KeyCode;

struct KeyEvent {
    long frame;
    KeyCode key;
    bool down;
    // Lets EXPECT_EQ compare whole event lists, order included.
    bool operator==(const KeyEvent&) const = default;
};

TEST(ScriptPlayer, ActionsApplyToTheFrameThatStartsAtTheirTime) {
    const std::string text =
        "0.05 press D      # frames of 1/60 s start at 0, 1/60, 2/60, 3/60 = 0.05: frame 4\n"
        "@2 tap Escape     # frame 2, released in frame 3\n"
        "0.1 release D     # 6/60 = 0.1: frame 7\n";
    std::vector<sim::InputAction> actions;
    std::string error;
    ASSERT_TRUE(sim::ParseInputScript(text, "test.input", actions, error)) << error;
    ScriptPlayer script(std::move(actions), "test.input");

    engine::World world({BRAMBLEO_CONTENT_DIR, "", 1280, 720});
    PressFlashes flashes;
    std::vector<KeyEvent> heard;
    // Six steps of 1/60 s come before frame 7, reaching 0.1 s; frame 8 would expose a late or
    // repeated event.
    for (long frame = 1; frame <= 8; ++frame) {
        const auto key = [&](KeyCode k, bool down) { heard.push_back({frame, k, down}); };
        ASSERT_TRUE(script.BeforeFrame(world, flashes, 0, key, error)) << error;
        world.Frame(1.0 / 60);
    }
    // Events arrive in time order, not script order: the tap on the second line is heard before
    // the press on the first.
    EXPECT_EQ(heard, (std::vector<KeyEvent>{{2, KeyCode::Escape, true},
                                            {3, KeyCode::Escape, false},
                                            {4, KeyCode::D, true},
                                            {7, KeyCode::D, false}}));
    EXPECT_TRUE(script.finished());
}

TEST(ScriptPlayer, AClickOnNothingNamesTheLine) {
    std::vector<sim::InputAction> actions;
    std::string error;
    ASSERT_TRUE(sim::ParseInputScript("# a comment\n@1 click Nowhere/Button\n", "s.input", actions, error));
    ScriptPlayer script(std::move(actions), "s.input");
    // No scene is loaded, so the click's path has nothing to match.
    engine::World world({BRAMBLEO_CONTENT_DIR, "", 1280, 720});
    PressFlashes flashes;
    EXPECT_FALSE(script.BeforeFrame(
        world, flashes, 0, [](KeyCode, bool) {}, error));
    EXPECT_NE(error.find("s.input:2:"), std::string::npos) << error;
    EXPECT_NE(error.find("Nowhere/Button"), std::string::npos) << error;
}

}  // namespace
}  // namespace desktop
