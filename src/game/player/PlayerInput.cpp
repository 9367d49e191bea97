// The player's side of input: directional commands, double-tap running and the keyboard path.

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/player/ControllerInput.h"
#include "game/player/PlayerController.h"

using namespace engine;

// Turns key presses into movement commands and detects the double tap that starts a run.
// HandleInput sends keys to the ControllerInput relay, not straight to the methods here. The
// directional commands overwrite the shared input vector, which keeps its value until another
// command or StopMove replaces it. Taps and CheckDoubleTap share a timer and a count per side, so
// CheckDoubleTap has to run regularly for old taps to expire.
void PlayerController::MoveLeft() {
    if (isGrabingRope || isJumpingOutFromRope || !isPlaying) return;
    input = Vector2(-1, 0);
}

void PlayerController::MoveRight() {
    if (isGrabingRope || isJumpingOutFromRope || !isPlaying) return;
    input = Vector2(1, 0);
}

void PlayerController::MoveDown() {
    if (isGrabingRope || isJumpingOutFromRope || climbingState == ClimbingState::ClimbingLedge) return;
    // Down also lets go of a hanging pipe.
    if (isHangingTopPipe) isHangingTopPipe = false;
    input = Vector2(0, -1);
}

void PlayerController::StopMove(int fromDirection) {
    // Releasing left while already moving right keeps moving right.
    if (input.x != 0 && input.x != float(fromDirection)) return;
    // Reached with input.x at 0 too, so releasing a side key after MoveDown clears (0, -1).
    isRunning = false;
    input = Vector2(0, 0);
}

namespace {
/// A tap on one side: a second tap within the window starts running.
void Tap(float& coolerTime, int& count, bool& isRunning) {
    // The first tap sets the count to 1 and opens a 0.5 s window. A second tap 0.3 s later finds
    // 0.2 s left and starts the run; after 0.6 s CheckDoubleTap has normally cleared the count, so
    // that tap counts as a first one.
    if (coolerTime > 0 && count == 1) {
        isRunning = true;
    } else {
        coolerTime = 0.5f;
        count += 1;
    }
}
} // namespace

void PlayerController::MoveLeftTap() {
    // Taps in the air are not counted, so a run can only begin on the ground.
    if (isGrabingRope || isJumpingOutFromRope || climbingState == ClimbingState::ClimbingLedge || !isGrounded) return;
    Tap(leftButtonCoolerTime, leftButtonCount, isRunning);
}

void PlayerController::MoveRightTap() {
    if (isGrabingRope || isJumpingOutFromRope || climbingState == ClimbingState::ClimbingLedge || !isGrounded) return;
    Tap(rightButtonCoolerTime, rightButtonCount, isRunning);
}

void PlayerController::CheckDoubleTap() {
    const float dt = Time::deltaTime();
    // Separate timers keep a left tap followed by a right tap from passing as a double tap.
    if (leftButtonCoolerTime > 0) leftButtonCoolerTime -= dt;
    else leftButtonCount = 0;
    if (rightButtonCoolerTime > 0) rightButtonCoolerTime -= dt;
    else rightButtonCount = 0;
}

void PlayerController::HandleInput() {
    ControllerInput* relay = ControllerInput::Instance;
    if (!relay) return;
    const bool leftDown = Input::GetKeyDown(KeyCode::A) || Input::GetKeyDown(KeyCode::LeftArrow);
    const bool rightDown = Input::GetKeyDown(KeyCode::D) || Input::GetKeyDown(KeyCode::RightArrow);
    const bool leftHeld = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow);
    const bool rightHeld = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow);
    // A release matters only when neither side is held: letting go of A with D down sends
    // MoveRight, not StopMove, and the run goes on.
    const bool leftUp = Input::GetKeyUp(KeyCode::A) || Input::GetKeyUp(KeyCode::LeftArrow);
    const bool rightUp = Input::GetKeyUp(KeyCode::D) || Input::GetKeyUp(KeyCode::RightArrow);

    // 1. Taps.
    if (leftDown) relay->MoveLeftTap();
    else if (rightDown) relay->MoveRightTap();
    // 2. Holding repeats the command every frame; a release stops.
    if (leftHeld) relay->MoveLeft();
    else if (rightHeld) relay->MoveRight();
    else if (leftUp) relay->StopMove(-1);
    else if (rightUp) relay->StopMove(1);
    // 3. Jump.
    if (Input::GetKeyDown(KeyCode::Space)) relay->Jump();
    else if (Input::GetKeyUp(KeyCode::Space)) relay->JumpOff();
    // 4. The jetpack follows Left Shift.
    const bool shiftDown = Input::GetKeyDown(KeyCode::LeftShift);
    if (shiftDown || Input::GetKeyUp(KeyCode::LeftShift)) relay->UseJetpack(shiftDown);
    // 5. Down.
    if (Input::GetKeyDown(KeyCode::S)) relay->MoveDown();
    // 6. Left Shift while running also slides.
    if (isRunning && shiftDown) relay->SlideOn();
}
