#pragma once

#include "game/objects/TriggerEvent.h"

namespace engine {
class AudioClip;
}

/// One of the three big stars of a level. Picking it up lights its slot in the level's menu and
/// records it for good under the level's number; a star recorded in an earlier run is gone from
/// the level's first frame, its slot lit from the start. In a scene without a level number (the
/// feature test level) a star is lit for this run only and nothing is saved.
class ItemStar final : public TriggerEvent {
public:
    /// Star number within the level, 1 to 3 (another number is saved but lights no slot).
    int ID = 1;
    const engine::AudioClip* sound = nullptr;
    /// Effect template spawned at the pick-up; optional.
    engine::Ref<engine::GameObject> collectedFX;
    /// Already picked up.
    bool isCollected = false;

    /// Removes a star collected in an earlier run (and lights its slot).
    void CheckCollected();
    void OnContactPlayer() override;

    void Start() override;

private:
    /// Lights slot ID of the level menu, when the level has one.
    void LightMenuSlot();
};
