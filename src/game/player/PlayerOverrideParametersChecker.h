#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"
#include "game/player/OverrideParameterZone.h"

/// The player's zone probe: every frame, the first zone volume around the player's chest is the
/// zone it is in; entering and leaving apply and remove the zone's effects.
class PlayerOverrideParametersChecker final : public engine::Component {
public:
    engine::LayerMask layerZoneCheck;
    bool useOverrideAcc = false;
    float accGrounedOverride = 0;
    float velocityDevide = 1;
    engine::Ref<OverrideParameterZone> currentZone;

    void Update() override;

private:
    void Enter(OverrideParameterZone& zone);
    void Leave();

    // What the zones entered since the last frame without any zone have applied. Walking from
    // one zone straight into another keeps the first one's effects; leaving the last zone
    // undoes them all, so no push or movement set outlives the zones that gave it.
    bool appliedSet_ = false;
    bool appliedAcceleration_ = false;
    bool appliedPush_ = false;
};
