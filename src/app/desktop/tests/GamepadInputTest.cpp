#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/GamepadInput.h"

namespace desktop {
namespace {

/// Writes each command as a word, in order.
class Recorder final : public IGameCommands {
public:
    std::vector<std::string> calls;
    void MoveLeft() override { calls.push_back("MoveLeft"); }
    void MoveRight() override { calls.push_back("MoveRight"); }
    void MoveDown() override { calls.push_back("MoveDown"); }
    void MoveLeftTap() override { calls.push_back("MoveLeftTap"); }
    void MoveRightTap() override { calls.push_back("MoveRightTap"); }
    void StopMove(int from) override { calls.push_back("StopMove(" + std::to_string(from) + ")"); }
    void Jump() override { calls.push_back("Jump"); }
    void JumpOff() override { calls.push_back("JumpOff"); }
    void SlideOn() override { calls.push_back("SlideOn"); }
    void RangeAttack() override { calls.push_back("RangeAttack"); }
    void UseJetpack(bool use) override { calls.push_back(use ? "UseJetpack(true)" : "UseJetpack(false)"); }
    void TogglePause() override { calls.push_back("TogglePause"); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

using Calls = std::vector<std::string>;
constexpr SDL_JoystickID kPad = 7;
constexpr int kFull = 32767;

TEST(GamepadInput, ButtonsActWhenTheyChange) {
    Recorder r;
    GamepadInput g;
    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, true, r);  // a repeated report changes nothing
    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, false, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_X, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_X, false, r);  // throwing happens on the press only
    g.Button(kPad, SDL_CONTROLLER_BUTTON_B, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_START, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_START, false, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_Y, true, r);  // unmapped
    EXPECT_EQ(r.Take(), (Calls{"Jump", "JumpOff", "RangeAttack", "SlideOn", "UseJetpack(true)",
                               "UseJetpack(false)", "TogglePause"}));
}

TEST(GamepadInput, HeldDirectionsTapOnceMoveEveryFrameAndStopOnRelease) {
    Recorder r;
    GamepadInput g;
    g.Frame(r);
    EXPECT_TRUE(r.Take().empty());  // nothing held: nothing said
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, r);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveRightTap", "MoveRight"}));
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveRight"}));  // repeated while held, no second tap
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, r);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"StopMove(1)"}));
    g.Frame(r);
    EXPECT_TRUE(r.Take().empty());
    // Two quick pushes give two taps, which the player counts as a double tap.
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, r);
    g.Frame(r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, r);
    g.Frame(r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, r);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveLeftTap", "MoveLeft", "StopMove(-1)", "MoveLeftTap", "MoveLeft"}));
}

TEST(GamepadInput, StickHasHysteresis) {
    struct Step {
        int value;       // the stick's x
        bool heldAfter;  // whether right counts as held after it
    };
    const Step steps[] = {
        {int(0.4f * kFull), false},  // below the push threshold: not yet
        {int(0.6f * kFull), true},   // beyond it: pushed
        {int(0.4f * kFull), true},   // between the thresholds: still pushed
        {int(0.2f * kFull), false},  // below the release threshold: let go
        {kFull, true},               // all the way
        {0, false},                  // centred
    };
    Recorder r;
    GamepadInput g;
    bool held = false;
    for (const Step& s : steps) {
        g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, s.value);
        g.Frame(r);
        const Calls calls = r.Take();
        if (s.heldAfter) {
            ASSERT_FALSE(calls.empty()) << s.value;
            EXPECT_EQ(calls.back(), "MoveRight") << s.value;
        } else if (held) {
            EXPECT_EQ(calls, (Calls{"StopMove(1)"})) << s.value;
        } else {
            EXPECT_TRUE(calls.empty()) << s.value;
        }
        held = s.heldAfter;
    }
    // Pushed left, the stick says left.
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, -kFull);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveLeftTap", "MoveLeft"}));
}

TEST(GamepadInput, LeftWinsAndDownCountsOnlyWithoutASide) {
    Recorder r;
    GamepadInput g;
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, r);
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, -kFull);  // left on the stick as well
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTY, kFull);   // and down
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveLeftTap", "MoveLeft"}));  // no MoveDown while a side is held
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveRightTap", "MoveRight"}));  // the d-pad still holds right
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, r);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"StopMove(1)", "MoveDown"}));  // down alone now
    g.Frame(r);
    EXPECT_TRUE(r.Take().empty());  // down is a press, not repeated
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"StopMove(0)"}));
}

TEST(GamepadInput, TwoPadsAddUp) {
    Recorder r;
    GamepadInput g;
    g.Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, r);
    g.Button(2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, r);
    g.Frame(r);
    g.Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, r);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveRightTap", "MoveRight", "MoveRight"}));  // the second pad still holds it
}

TEST(GamepadInput, UnpluggingOrLosingFocusLetsGo) {
    Recorder r;
    GamepadInput g;
    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, r);
    g.Button(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, r);
    g.Frame(r);
    r.Take();
    g.RemovePad(kPad, r);
    EXPECT_EQ(r.Take(), (Calls{"JumpOff", "UseJetpack(false)", "StopMove(-1)"}));
    g.Frame(r);
    EXPECT_TRUE(r.Take().empty());

    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, true, r);
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull);
    g.Frame(r);
    r.Take();
    g.ReleaseAll(r);
    EXPECT_EQ(r.Take(), (Calls{"JumpOff", "StopMove(1)"}));
    // The pad stays known: a new push after the focus comes back moves again.
    g.Axis(kPad, SDL_CONTROLLER_AXIS_LEFTX, kFull);
    g.Frame(r);
    EXPECT_EQ(r.Take(), (Calls{"MoveRightTap", "MoveRight"}));
    g.Button(kPad, SDL_CONTROLLER_BUTTON_A, false, r);  // the release after focus came back: already let go
    EXPECT_TRUE(r.Take().empty());
}

}  // namespace
}  // namespace desktop
