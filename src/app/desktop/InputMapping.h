#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"

namespace desktop {

/// The engine key for a physical key, or KeyCode::None for keys the game does not know. Keys
/// are read by position (scancode), so the movement keys sit under the same fingers on every
/// keyboard layout.
engine::KeyCode KeyFromScancode(SDL_Scancode scancode);

/// What a gamepad button does in the game.
enum class GamepadAction {
    None,
    Left,     // held: move left (with the stick)
    Right,    // held: move right
    Down,     // held: move down (drop, duck)
    Jump,     // press jumps, release cuts the jump short
    Throw,    // press throws a bullet
    Slide,    // press slides while running
    Jetpack,  // press starts the jetpack, release stops it
    Pause,    // press pauses or resumes the level
};

/// The action of a game controller button (SDL's names: A is the south button, X the west, B
/// the east).
GamepadAction ActionFromButton(SDL_GameControllerButton button);

/// A point in window coordinates (origin top left, y down, as SDL reports the mouse) as the
/// engine's screen pixels (origin bottom left, y up) of a drawable of `drawableW` × `drawableH`
/// pixels: on a high-density display the drawable has more pixels than the window has points.
/// The result is the centre of the pixel under the point.
engine::Vector2 WindowToScreen(int x, int y, int windowW, int windowH, int drawableW, int drawableH);

/// A touch point, as SDL reports it (0 to 1 across the window, y down), in screen pixels.
engine::Vector2 TouchToScreen(float x, float y, int drawableW, int drawableH);

/// Whether an SDL mouse event was made up by SDL from a touch, or a touch event from the mouse:
/// both are dropped, so a finger is never also a click and a click never also a finger.
inline bool IsSyntheticMouse(Uint32 which) {
    return which == SDL_TOUCH_MOUSEID;
}
inline bool IsSyntheticTouch(SDL_TouchID touchId) {
    return touchId == SDL_MOUSE_TOUCHID;
}

/// Engine pointer ids for the fingers on the screen. The mouse is pointer 0; each finger gets
/// the smallest free id from 1 when it goes down and gives it back when it lifts, so two
/// fingers down at once always have different ids.
class FingerPointers {
public:
    /// The id for a finger that went down (its old id if SDL reports it down twice).
    int Press(SDL_FingerID finger);
    /// The id of a finger that is down, or 0 when it is not known.
    int Find(SDL_FingerID finger) const;
    /// The id of a finger that lifted, which becomes free; 0 when it was not known.
    int Release(SDL_FingerID finger);
    /// Forgets every finger (focus lost: the engine releases their pointers).
    void Clear() { fingers_.clear(); }
    size_t count() const { return fingers_.size(); }

private:
    struct Entry {
        SDL_FingerID finger;
        int id;
    };
    std::vector<Entry> fingers_;
};

}  // namespace desktop
