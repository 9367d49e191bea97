#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

/// The player's water probe: every frame, whether a water volume overlaps a small sphere at the
/// probe point (the player's chest).
class WaterChecker final : public engine::Component {
public:
    engine::LayerMask layerAsWater;
    /// The probe point relative to the player's position.
    engine::Vector2 checkOffset{0, 0.5f};
    bool isInWater = false;

    void Update() override;
};
