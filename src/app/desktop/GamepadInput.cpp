/*
 * Keeps one record of held inputs per controller and turns it into commands. Button sends actions
 * as they happen, but only records the directions, as Axis does for the stick; Frame then merges
 * all controllers and compares the result with what it last sent. Unplugging and losing focus
 * clear the records first and then run Frame, so the stop commands come from the same comparison.
 */
#include "app/desktop/GamepadInput.h"

#include <cmath>

namespace desktop {
namespace {

// Applies the stick's hysteresis to one direction: pushed beyond the push threshold turns it on,
// back below the release threshold turns it off.
void Hysteresis(bool& held, float amount) {
    // Between the thresholds the state stays as it was: a stick at 0.4 is still held on its way
    // back, but not yet held on its way out.
    if (amount > GamepadInput::kPushThreshold)
        held = true;
    else if (amount < GamepadInput::kReleaseThreshold)
        held = false;
}

}  // namespace

void GamepadInput::Button(SDL_JoystickID id, SDL_GameControllerButton button, bool down,
                          IGameCommands& commands) {
    // The first event from a controller creates its record, with nothing held.
    Pad& pad = pads_[id];
    switch (ActionFromButton(button)) {
        case GamepadAction::Left:
            pad.dpadLeft = down;
            break;
        case GamepadAction::Right:
            pad.dpadRight = down;
            break;
        case GamepadAction::Down:
            pad.dpadDown = down;
            break;
        case GamepadAction::Jump:
            if (down == pad.jump) break;  // a repeated report changes nothing
            pad.jump = down;
            if (down)
                commands.Jump();
            else
                commands.JumpOff();
            break;
        case GamepadAction::Jetpack:
            if (down == pad.jetpack) break;
            pad.jetpack = down;
            commands.UseJetpack(down);
            break;
        case GamepadAction::Throw:
            if (down) commands.RangeAttack();
            break;
        case GamepadAction::Slide:
            if (down) commands.SlideOn();
            break;
        case GamepadAction::Pause:
            if (down) commands.TogglePause();
            break;
        case GamepadAction::None:
            break;
    }
}

void GamepadInput::Axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value) {
    Pad& pad = pads_[id];
    const float v = float(value) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Each side sees its own push as positive, so a swing from full left to full right clears
        // one and sets the other in the same call.
        Hysteresis(pad.stickLeft, -v);
        Hysteresis(pad.stickRight, v);
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        Hysteresis(pad.stickDown, v);
    }
}

void GamepadInput::LetGo(Pad& pad, IGameCommands& commands) {
    // Directions get no command here, as another controller may still hold them; the callers run
    // Frame afterwards. With the record reset, a late button-up changes nothing.
    if (pad.jump) commands.JumpOff();
    if (pad.jetpack) commands.UseJetpack(false);
    pad = Pad();
}

void GamepadInput::RemovePad(SDL_JoystickID id, IGameCommands& commands) {
    const auto it = pads_.find(id);
    if (it == pads_.end()) return;
    LetGo(it->second, commands);
    pads_.erase(it);
    Frame(commands);
}

void GamepadInput::ReleaseAll(IGameCommands& commands) {
    for (auto& [id, pad] : pads_) LetGo(pad, commands);
    Frame(commands);
}

void GamepadInput::Frame(IGameCommands& commands) {
    bool left = false, right = false, down = false;
    for (const auto& [id, pad] : pads_) {
        left = left || pad.dpadLeft || pad.stickLeft;
        right = right || pad.dpadRight || pad.stickRight;
        down = down || pad.dpadDown || pad.stickDown;
    }
    const int direction = left ? -1 : right ? 1 : 0;
    if (direction != heldDirection_) {
        // Going straight from left to right sends only the tap to the right; a stop is sent only
        // when no side is held any more.
        if (direction == -1)
            commands.MoveLeftTap();
        else if (direction == 1)
            commands.MoveRightTap();
        else
            commands.StopMove(heldDirection_);
        heldDirection_ = direction;
    }
    if (direction == -1)
        commands.MoveLeft();
    else if (direction == 1)
        commands.MoveRight();

    // With down held, adding left ends the down state without a stop. Letting left go then sends
    // StopMove(-1) followed by a new MoveDown.
    const bool downHeld = down && direction == 0;
    if (downHeld && !heldDown_) commands.MoveDown();
    // Letting go of down stops the player; a side taking over moves it instead.
    else if (!downHeld && heldDown_ && direction == 0)
        commands.StopMove(0);
    heldDown_ = downHeld;
}

}  // namespace desktop
