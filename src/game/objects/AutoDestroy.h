#pragma once

#include "engine/scene/Component.h"

/// Removes its object (or only hides it) a while after each enable: effects, bubbles, debris.
class AutoDestroy final : public engine::Component {
public:
    /// Deactivate instead of destroy.
    bool onlyDisactive = false;
    /// Seconds of game time after each enable.
    float destroyAfterTime = 3;

    void OnEnable() override;
    engine::Routine DisableCo();
};
