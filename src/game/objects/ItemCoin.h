#pragma once

#include "game/objects/TriggerEvent.h"

namespace engine {
class AudioClip;
}

/// A coin: adds amount to the saved coins the moment it is picked up. The total is
/// saved at once, so it is kept even if the level is then failed or left. Picked up once: the
/// player touches it several times per touch (trigger entry, capsule contacts).
class ItemCoin final : public TriggerEvent {
public:
    /// Coins added.
    int amount = 1;
    /// Effect template spawned at the pick-up; optional.
    engine::Ref<engine::GameObject> collectedFX;
    const engine::AudioClip* sound = nullptr;
    /// Already picked up.
    bool isUsed = false;

    void OnContactPlayer() override;
};
