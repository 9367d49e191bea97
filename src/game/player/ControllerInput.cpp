/*
 * Relays on-screen and keyboard commands to whichever player GameManager currently holds, looking
 * the player up again on each call instead of caching it. Left, right, down and stop pass the
 * game-state gate, go to the player first and are then broadcast as a direction through the static
 * event. Jumps and slides are switched by their own allow flags instead. Each frame the relay also
 * matches the jetpack and slide buttons to the player's state.
 */
#include "game/player/ControllerInput.h"

#include "engine/scene/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/GameManager.h"
#include "game/player/PlayerController.h"

using namespace engine;

ControllerInput* ControllerInput::Instance = nullptr;
ControllerInput::InputEvent ControllerInput::inputEvent;

REGISTER_COMPONENT(ControllerInput, "ControllerInput") {
    t.Field("btnJetpack", &ControllerInput::btnJetpack);
    t.Field("btnSlide", &ControllerInput::btnSlide);
    t.Field("allowJump", &ControllerInput::allowJump);
    t.Field("allowSlide", &ControllerInput::allowSlide);
    t.Op("Jump", &ControllerInput::Jump);
    t.Op("JumpOff", &ControllerInput::JumpOff);
    t.Op("SlideOn", &ControllerInput::SlideOn);
    t.Op("MoveLeft", &ControllerInput::MoveLeft);
    t.Op("MoveRight", &ControllerInput::MoveRight);
    t.Op("MoveDown", &ControllerInput::MoveDown);
    t.Op("StopMove", &ControllerInput::StopMove);
    t.Op("MoveLeftTap", &ControllerInput::MoveLeftTap);
    t.Op("MoveRightTap", &ControllerInput::MoveRightTap);
    t.Op("RangeAttack", &ControllerInput::RangeAttack);
    t.Op("MeleeAttack", &ControllerInput::MeleeAttack);
    t.Op("UseJetpack", &ControllerInput::UseJetpack);
    t.Op("ShowController", &ControllerInput::ShowController);
}

namespace {

// Null while there is no GameManager, so callers test the result before using it.
PlayerController* CurrentPlayer() { return GameManager::Instance ? GameManager::Instance->Player() : nullptr; }

bool GateOpen() {
    return GameManager::Instance && GameManager::Instance->gameState == GameManager::GameState::Playing;
}

} // namespace

void ControllerInput::Awake() { Instance = this; }

// Cleared only if still ours: another relay may have taken over Instance in its Awake, and must
// not be wiped out.
void ControllerInput::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ControllerInput::Start() { canvasGroup = Ref<CanvasGroup>(GetComponent<CanvasGroup>()); }

// Without a player the buttons keep their last state.
void ControllerInput::Update() {
    PlayerController* player = CurrentPlayer();
    if (!player) return;
    if (GameObject* b = btnJetpack.get()) b->SetActive(player->isJetpackActived);
    if (GameObject* b = btnSlide.get()) b->SetActive(player->isRunning);
}

// The −1 marks a jump asked for by the player: PlayerController::Jump then uses its own jump
// heights and, off the ground, plays the jump sound. Other values are taken as a height.
void ControllerInput::Jump() {
    if (!allowJump) return;
    if (PlayerController* p = CurrentPlayer()) p->Jump(-1);
}

void ControllerInput::JumpOff() {
    if (!allowJump) return;
    if (PlayerController* p = CurrentPlayer()) p->JumpOff();
}

void ControllerInput::SlideOn() {
    if (!allowSlide) return;
    if (PlayerController* p = CurrentPlayer()) p->SlideOn();
}

void ControllerInput::MoveLeft() {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->MoveLeft();
    // Sent even when no player was found, as long as the game is playing.
    inputEvent.Invoke(Vector2(-1, 0));
}

void ControllerInput::MoveRight() {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->MoveRight();
    inputEvent.Invoke(Vector2(1, 0));
}

void ControllerInput::MoveDown() {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->MoveDown();
    inputEvent.Invoke(Vector2(0, -1));
}

void ControllerInput::StopMove(int fromDirection) {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->StopMove(fromDirection);
    inputEvent.Invoke(Vector2(0, 0));
}

void ControllerInput::MoveLeftTap() {
    if (PlayerController* p = CurrentPlayer()) p->MoveLeftTap();
}

void ControllerInput::MoveRightTap() {
    if (PlayerController* p = CurrentPlayer()) p->MoveRightTap();
}

void ControllerInput::RangeAttack() {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->RangeAttack();
}

void ControllerInput::MeleeAttack() {
    if (!GateOpen()) return;
    if (PlayerController* p = CurrentPlayer()) p->MeleeAttack();
}

void ControllerInput::UseJetpack(bool use) {
    if (PlayerController* p = CurrentPlayer()) p->UseJetpack(use);
}

// Hides by alpha and input flags, leaving the object active so Update goes on running. Does
// nothing until Start has found a CanvasGroup.
void ControllerInput::ShowController(bool show) {
    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    group->interactable = show;
    group->blocksRaycasts = show;
    group->alpha = show ? 1.0f : 0.0f;
}
