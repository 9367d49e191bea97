/*
 * Passes game commands on to whatever the current scene offers, and drops them when it offers
 * nothing. Movement and actions go through the relay component, while pausing looks up the menu's
 * operation by name and calls it on the live component. Nothing is cached between calls, so a
 * scene change needs no notice here.
 */
#include "app/desktop/GameCommands.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GameManager.h"
#include "game/player/ControllerInput.h"

namespace desktop {
namespace {

// A disabled relay counts as missing, so callers need a single null check.
ControllerInput* Relay() {
    ControllerInput* relay = ControllerInput::Instance;
    return relay && relay->isActiveAndEnabled() ? relay : nullptr;
}

}  // namespace

void LevelCommands::MoveLeft() {
    if (ControllerInput* r = Relay()) r->MoveLeft();
}
void LevelCommands::MoveRight() {
    if (ControllerInput* r = Relay()) r->MoveRight();
}
void LevelCommands::MoveDown() {
    if (ControllerInput* r = Relay()) r->MoveDown();
}
void LevelCommands::MoveLeftTap() {
    if (ControllerInput* r = Relay()) r->MoveLeftTap();
}
void LevelCommands::MoveRightTap() {
    if (ControllerInput* r = Relay()) r->MoveRightTap();
}
void LevelCommands::StopMove(int fromDirection) {
    if (ControllerInput* r = Relay()) r->StopMove(fromDirection);
}
void LevelCommands::Jump() {
    if (ControllerInput* r = Relay()) r->Jump();
}
void LevelCommands::JumpOff() {
    if (ControllerInput* r = Relay()) r->JumpOff();
}
void LevelCommands::SlideOn() {
    if (ControllerInput* r = Relay()) r->SlideOn();
}
void LevelCommands::RangeAttack() {
    if (ControllerInput* r = Relay()) r->RangeAttack();
}
void LevelCommands::UseJetpack(bool use) {
    if (ControllerInput* r = Relay()) r->UseJetpack(use);
}
void LevelCommands::TogglePause() {
    engine::World* world = engine::World::Current();
    if (!world || !LevelIsPlaying()) return;
    // The new state is the opposite of what the world's clock shows, so a pause made elsewhere,
    // such as on lost focus, is resumed correctly.
    PauseLevel(*world, !LevelIsPaused(*world));
}

bool LevelIsPlaying() {
    return GameManager::Instance && GameManager::Instance->isActiveAndEnabled() &&
           GameManager::Instance->gameState == GameManager::GameState::Playing;
}

bool LevelIsPaused(const engine::World& world) {
    // The pause panel stops time; nothing else in a level that is being played does.
    return world.clocks().timeScale == 0.0f;
}

bool PauseLevel(engine::World& world, bool pause) {
    const engine::TypeInfo* type = engine::Registry::Find("MenuManager");
    if (!type) return false;
    const engine::OperationInfo* op = type->FindOperation("Pause");
    if (!op) return false;
    // Checked before the call below, which always hands over a bool value.
    if (op->arg != engine::ArgKind::Bool) {
        engine::Log::Warning("MenuManager.Pause takes " + std::string(engine::ArgKindName(op->arg)) +
                             ", not a bool: the app cannot pause the level");
        return false;
    }
    engine::Component* menu = nullptr;
    world.ForEachComponent(false, [&](engine::Component& c) {
        if (c.typeInfo().IsA(*type)) menu = &c;
        // Returning false once a menu is found ends the walk, so the first match is the one
        // called.
        return menu == nullptr;
    });
    if (!menu) return false;
    op->call(*menu, engine::Value(pause));
    return true;
}

}  // namespace desktop
