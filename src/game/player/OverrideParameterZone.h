#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "game/player/PlayerParameter.h"

/// A volume that changes the player's mode inside it (water, wind, ...), may bring its own
/// movement set, push the player sideways, or hold up its fall like a wind column.
class OverrideParameterZone final : public engine::Component {
public:
    /// The zone is also a floor: its object moves to `layerCanWalk` on the first frame.
    bool canWalkOnThis = false;
    std::string layerCanWalk = "Ground";
    ::PlayerState zone = ::PlayerState::Ground;
    bool isOverridParameter = false;
    PlayerParameter overrideParameter;
    bool isOverrideAcceleration = false;
    float overrideAcc = 1;
    bool isUseAddForce = false;
    /// Sideways speed added to the player (units/s; negative pushes left).
    float forceMoveSpeed = 1;
    /// In a Windy zone, the lowest vertical speed the player can have (units/s).
    float forceVertical = -0.2f;
    float forceVeritcalWithParachute = 1.2f;

    void Start() override;
};
