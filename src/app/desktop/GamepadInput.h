#pragma once

#include <SDL.h>

#include <map>

#include "app/desktop/GameCommands.h"
#include "app/desktop/InputMapping.h"

namespace desktop {

/// Turns the game controllers' buttons and left sticks into game commands. Buttons act when
/// they change (jump on press, the jump cut on release, ...). Directions are held states that
/// Frame() resolves once a frame the way the keyboard path does: a tap when a side is first
/// held (two quick taps run), the move repeated every frame while it is held (so a respawned
/// player, or one that was not yet playing, picks the move up), a stop when it is let go.
/// Left wins over right; down counts only while no side is held.
class GamepadInput {
public:
    /// The stick counts as pushed beyond this fraction of its travel, and as let go below the
    /// lower one, so a stick resting near the edge does not flicker.
    static constexpr float kPushThreshold = 0.5f;
    static constexpr float kReleaseThreshold = 0.3f;

    void Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down, IGameCommands& commands);
    /// `value` from −32768 to 32767, as SDL reports it (y grows downwards).
    void Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value);
    /// A controller was unplugged: what it held is let go.
    void RemovePad(SDL_JoystickID pad, IGameCommands& commands);
    /// Lets go of everything every controller holds (the window lost focus).
    void ReleaseAll(IGameCommands& commands);
    /// Once a frame, before the frame runs: the held directions become commands.
    void Frame(IGameCommands& commands);

private:
    struct Pad {
        bool dpadLeft = false, dpadRight = false, dpadDown = false;
        bool stickLeft = false, stickRight = false, stickDown = false;
        bool jump = false, jetpack = false;
    };
    void LetGo(Pad& pad, IGameCommands& commands);

    std::map<SDL_JoystickID, Pad> pads_;
    int heldDirection_ = 0;  // −1 left, 1 right, 0 none, as last sent
    bool heldDown_ = false;
};

}  // namespace desktop
