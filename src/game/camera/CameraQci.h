#pragma once

#include "engine/scene/Component.h"

class VirtualCamera;

/// Points a virtual-camera rig at whichever of the four player characters was spawned. The
/// player is looked up by name on every physics step, so a respawned copy is picked up without
/// any re-binding.
class CameraQci final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// The rig whose follow and look-at targets are set to the player.
    engine::Ref<VirtualCamera> Cinem;

    // ---- run-time state ------------------------------------------------------------------
    /// The character found by the last physics step, or empty.
    engine::Ref<engine::GameObject> Player;

    void Start() override;
    /// Looks the player up and aims the rig at it. Runs every physics step.
    void FixedUpdate() override;

private:
    /// The first existing spawned character, in the order of the character templates.
    static engine::GameObject* FindSpawnedPlayer();
};
