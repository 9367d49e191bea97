#include <gtest/gtest.h>

#include "app/desktop/InputMapping.h"

namespace desktop {
namespace {

using engine::KeyCode;

TEST(InputMapping, KeysTheGameReadsComeFromTheirPhysicalKeys) {
    struct Row {
        SDL_Scancode scancode;
        KeyCode key;
    };
    const Row rows[] = {
        {SDL_SCANCODE_A, KeyCode::A},                  // move left
        {SDL_SCANCODE_D, KeyCode::D},                  // move right
        {SDL_SCANCODE_S, KeyCode::S},                  // down
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},       // move left
        {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},     // move right
        {SDL_SCANCODE_UP, KeyCode::UpArrow},           // menus
        {SDL_SCANCODE_DOWN, KeyCode::DownArrow},       // menus
        {SDL_SCANCODE_SPACE, KeyCode::Space},          // jump
        {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},     // jetpack, slide while running
        {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},    // not the jetpack key: kept apart
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},        // pause
        {SDL_SCANCODE_RETURN, KeyCode::Return},        // confirm
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return},      // the keypad's enter confirms too
        {SDL_SCANCODE_F11, KeyCode::F11},              // full screen
        {SDL_SCANCODE_F1, KeyCode::F1},                // first function key
        {SDL_SCANCODE_F12, KeyCode::F12},              // last function key
        {SDL_SCANCODE_Z, KeyCode::Z},                  // last letter
        {SDL_SCANCODE_1, KeyCode::Alpha1},             // digit row starts at 1 in SDL
        {SDL_SCANCODE_9, KeyCode::Alpha9},             // ...
        {SDL_SCANCODE_0, KeyCode::Alpha0},             // ... and ends at 0
        {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},    // modifiers
        {SDL_SCANCODE_RALT, KeyCode::RightAlt},        // modifiers
        {SDL_SCANCODE_TAB, KeyCode::Tab},              // tab
        {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},  // back
        {SDL_SCANCODE_CAPSLOCK, KeyCode::None},        // a key the game does not know
        {SDL_SCANCODE_KP_1, KeyCode::None},            // the keypad's digits are not the digit row
    };
    for (const Row& r : rows) {
        EXPECT_EQ(KeyFromScancode(r.scancode), r.key) << SDL_GetScancodeName(r.scancode);
    }
}

TEST(InputMapping, GamepadButtons) {
    struct Row {
        SDL_GameControllerButton button;
        GamepadAction action;
    };
    const Row rows[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadAction::Jump},                 // south
        {SDL_CONTROLLER_BUTTON_X, GamepadAction::Throw},                // west
        {SDL_CONTROLLER_BUTTON_B, GamepadAction::Slide},                // east
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadAction::Jetpack},  // right shoulder
        {SDL_CONTROLLER_BUTTON_START, GamepadAction::Pause},            // start
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadAction::Left},         // d-pad
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadAction::Right},       // d-pad
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadAction::Down},         // d-pad
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadAction::None},           // up does nothing in the game
        {SDL_CONTROLLER_BUTTON_Y, GamepadAction::None},                 // north is free
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadAction::None},      // left shoulder is free
        {SDL_CONTROLLER_BUTTON_BACK, GamepadAction::None},              // back is free
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ActionFromButton(r.button), r.action) << SDL_GameControllerGetStringForButton(r.button);
    }
}

TEST(InputMapping, WindowPointsBecomeScreenPixelsFromTheBottomLeft) {
    struct Row {
        int x, y, windowW, windowH, drawableW, drawableH;
        float px, py;
    };
    const Row rows[] = {
        {0, 0, 1280, 720, 1280, 720, 0.5f, 719.5f},        // top-left pixel: the top row
        {1279, 719, 1280, 720, 1280, 720, 1279.5f, 0.5f},  // bottom-right pixel: the bottom row
        {640, 360, 1280, 720, 1280, 720, 640.5f, 359.5f},  // the middle
        {0, 0, 1280, 720, 2560, 1440, 1.0f, 1439.0f},      // a display with two pixels a point
        {100, 100, 800, 600, 800, 600, 100.5f, 499.5f},    // another window size
    };
    for (const Row& r : rows) {
        const engine::Vector2 p = WindowToScreen(r.x, r.y, r.windowW, r.windowH, r.drawableW, r.drawableH);
        EXPECT_FLOAT_EQ(p.x, r.px) << r.x << "," << r.y;
        EXPECT_FLOAT_EQ(p.y, r.py) << r.x << "," << r.y;
    }
    // Touches come as fractions of the window, y down.
    const engine::Vector2 t = TouchToScreen(0.25f, 0.25f, 1280, 720);
    EXPECT_FLOAT_EQ(t.x, 320.0f);
    EXPECT_FLOAT_EQ(t.y, 540.0f);
}

TEST(InputMapping, SyntheticEventsAreRecognised) {
    EXPECT_TRUE(IsSyntheticMouse(SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(IsSyntheticMouse(0));  // the real mouse
    EXPECT_TRUE(IsSyntheticTouch(SDL_MOUSE_TOUCHID));
    EXPECT_FALSE(IsSyntheticTouch(1));  // a touch screen
}

TEST(InputMapping, FingersGetDistinctIdsFromOneAndGiveThemBack) {
    FingerPointers fingers;
    const int a = fingers.Press(1001);  // moves
    const int b = fingers.Press(2002);  // jumps at the same time
    EXPECT_EQ(a, 1);                    // the mouse keeps 0
    EXPECT_EQ(b, 2);
    EXPECT_EQ(fingers.Press(1001), a);  // reported down twice: the same finger
    EXPECT_EQ(fingers.Find(2002), b);
    EXPECT_EQ(fingers.Release(1001), a);
    EXPECT_EQ(fingers.Find(1001), 0);     // gone
    EXPECT_EQ(fingers.Release(1001), 0);  // a second lift is not known
    EXPECT_EQ(fingers.Press(3003), 1);    // the smallest free id comes back
    EXPECT_EQ(fingers.Find(2002), 2);     // the held finger keeps its id
    fingers.Clear();
    EXPECT_EQ(fingers.count(), 0u);
}

}  // namespace
}  // namespace desktop
