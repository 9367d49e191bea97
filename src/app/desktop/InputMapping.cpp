/*
 * Translates SDL's keys, buttons, coordinates and finger ids into the engine's terms. The
 * conversions are pure functions of their arguments, and unknown keys or buttons become None. Both
 * coordinate functions flip y, since SDL measures from the top and the engine's screen from the
 * bottom. The finger table is the only state: it gives each finger a small id from its press until
 * its release.
 */
#include "app/desktop/InputMapping.h"

#include <algorithm>

namespace desktop {

using engine::KeyCode;

KeyCode KeyFromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // Works by offset, so KeyCode must keep its letters consecutive: C lies two after A in
        // both lists. The digits and function keys below rely on the same rule.
        return KeyCode(int(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    }
    // SDL lists the digit row 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return KeyCode(int(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return KeyCode(int(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // Shares Return with the main key, so the engine cannot tell the two apart.
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

GamepadAction ActionFromButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadAction::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadAction::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadAction::Down;
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadAction::Jump;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadAction::Throw;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadAction::Slide;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadAction::Jetpack;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadAction::Pause;
        default:
            return GamepadAction::None;
    }
}

engine::Vector2 WindowToScreen(int x, int y, int windowW, int windowH, int drawableW, int drawableH) {
    // A window without a size would divide by zero below, so the point falls back to the origin.
    if (windowW <= 0 || windowH <= 0) return {0, 0};
    const float sx = float(drawableW) / float(windowW);
    const float sy = float(drawableH) / float(windowH);
    // The half aims at the middle of the clicked point. With an 800x600 window and a 1600x1200
    // drawable, the top left point (0, 0) becomes (1, 1199), and y 599 in the bottom row becomes
    // 1.
    return {(float(x) + 0.5f) * sx, (float(windowH - y) - 0.5f) * sy};
}

engine::Vector2 TouchToScreen(float x, float y, int drawableW, int drawableH) {
    // A touch at (0.25, 0.25) on a 1600x1200 drawable lands at (400, 900).
    return {x * float(drawableW), (1.0f - y) * float(drawableH)};
}

int FingerPointers::Press(SDL_FingerID finger) {
    // A finger reported down twice keeps its id instead of getting a second entry.
    if (const int known = Find(finger)) return known;
    // Takes the lowest free id, leaving 0 for the mouse and for "not found". If fingers hold 1, 2
    // and 3 and the second lifts, the next one down gets 2.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Entry& e) { return e.id == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

int FingerPointers::Find(SDL_FingerID finger) const {
    for (const Entry& e : fingers_) {
        if (e.finger == finger) return e.id;
    }
    return 0;
}

int FingerPointers::Release(SDL_FingerID finger) {
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        if (it->finger == finger) {
            // Copied out before the erase, which invalidates the iterator; from then on the id can
            // be given to another finger.
            const int id = it->id;
            fingers_.erase(it);
            return id;
        }
    }
    return 0;
}

}  // namespace desktop
