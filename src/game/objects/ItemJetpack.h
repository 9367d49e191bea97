#pragma once

#include "game/objects/TriggerEvent.h"

namespace engine {
class AudioClip;
}

/// A jetpack lying in the level: touching it straps it on the player (full fuel). The item is
/// hidden, not destroyed, so a reset helper can bring it back.
class ItemJetpack final : public TriggerEvent {
public:
    /// Effect template spawned at the pick-up; optional.
    engine::Ref<engine::GameObject> collectedFX;
    const engine::AudioClip* sound = nullptr;
    /// Already picked up.
    bool isUsed = false;

    void OnContactPlayer() override;
};
