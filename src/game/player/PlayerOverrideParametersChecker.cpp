/*
 * Applies the movement settings of the zone the player is in and undoes them once no zone volume
 * is near. Update probes with a sphere and calls Enter for a new zone or Leave when nothing is
 * found; currentZone keeps Enter from repeating every frame. Enter and Leave use the player
 * unchecked, relying on Update having found it.
 */
#include "game/player/PlayerOverrideParametersChecker.h"

#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "game/level/GameManager.h"
#include "game/player/PlayerController.h"

using namespace engine;

REGISTER_COMPONENT(PlayerOverrideParametersChecker, "PlayerOverrideParametersChecker") {
    t.Field("layerZoneCheck", &PlayerOverrideParametersChecker::layerZoneCheck);
}

namespace {
PlayerController* ThePlayer() { return GameManager::Instance ? GameManager::Instance->Player() : nullptr; }
} // namespace

void PlayerOverrideParametersChecker::Update() {
    PlayerController* player = ThePlayer();
    CharacterController* cc = player ? player->characterController() : nullptr;
    if (!cc) return;
    static thread_local std::vector<Collider*> found;
    // Centred 1 unit above this object's origin, with the radius of the player's own controller.
    Physics::OverlapSphere(transform().position() + Vector3(0, 1, 0), cc->radius, found, layerZoneCheck.value);
    if (!found.empty()) {
        // Only the first volume counts; one that is no zone, or the zone we are in, changes nothing.
        auto* zone = found.front()->GetComponent<OverrideParameterZone>();
        // Passing directly from one zone to another skips Leave; the applied flags therefore add
        // up until open space is reached.
        if (zone && zone != currentZone.get()) Enter(*zone);
        return;
    }
    if (currentZone) Leave();
}

void PlayerOverrideParametersChecker::Enter(OverrideParameterZone& zone) {
    PlayerController* player = ThePlayer();
    currentZone = Ref<OverrideParameterZone>(&zone);
    player->PlayerState = zone.zone;
    if (zone.isOverridParameter) {
        player->SetOverrideParameter(zone.overrideParameter, true, zone.zone);
        // Must follow SetOverrideParameter, which only records the set; this call loads it.
        player->SetupParameter();
        appliedSet_ = true;
    }
    appliedAcceleration_ = appliedAcceleration_ || zone.isOverrideAcceleration;
    // Fractions become a factor above 1 (0.5 gives 2), and the lower bound keeps zero out of the
    // division.
    if (zone.isOverrideAcceleration && zone.overrideAcc > 0 && zone.overrideAcc < 1) {
        accGrounedOverride = 1 / zone.overrideAcc;
        useOverrideAcc = true;
    }
    if (zone.canWalkOnThis && player->groundHit.gameObject() != &zone.gameObject()) useOverrideAcc = false;
    velocityDevide = 1;
    // Values above 1 act here instead: 4 gives 0.25. Exactly 1 triggers neither branch.
    if (zone.isOverrideAcceleration && zone.overrideAcc > 1) velocityDevide = 1 / zone.overrideAcc;
    if (zone.isUseAddForce) {
        player->extraForceSpeed = zone.forceMoveSpeed;
        appliedPush_ = true;
    }
}

void PlayerOverrideParametersChecker::Leave() {
    PlayerController* player = ThePlayer();
    OverrideParameterZone* zone = currentZone.get();
    player->ExitZoneEvent();
    // The zone being left, and any zone walked through on the way in, lose their effects.
    if (appliedSet_ || (zone && zone->isOverridParameter)) {
        // Passes back the player's stored set merely to fill the argument; the false is what
        // switches it off.
        player->SetOverrideParameter(player->overrideZoneParameter, false, ::PlayerState::Ground);
        player->SetupParameter();
    }
    if (appliedAcceleration_ || (zone && zone->isOverrideAcceleration)) {
        useOverrideAcc = false;
        velocityDevide = 1;
    }
    if (appliedPush_ || (zone && zone->isUseAddForce)) player->extraForceSpeed = 0;
    // Cleared last, since the checks above read these flags.
    appliedSet_ = appliedAcceleration_ = appliedPush_ = false;
    currentZone = {};
}
