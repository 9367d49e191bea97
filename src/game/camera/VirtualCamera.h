#pragma once

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

/// A virtual-camera rig: after every frame update it carries its own object (usually one with a
/// Camera) toward a point at a fixed offset from its follow target and turns it to face its
/// look-at target. Either target may be empty; that part of the rig then rests. `CameraQci`
/// points both targets at whichever player character was spawned.
class VirtualCamera final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// The object the rig moves with; empty: the rig stays where it is.
    engine::Ref<engine::Transform> follow;
    /// The object the rig faces; empty: the rig keeps its rotation.
    engine::Ref<engine::Transform> lookAt;
    /// Where the rig sits relative to the follow target (world units, world axes).
    engine::Vector3 followOffset{0, 1, -10};
    /// Seconds of game time the rig takes, roughly, to catch up with its follow target (smooth
    /// damp); 0 keeps it on the target every frame.
    float damping = 0.3f;

    // ---- run-time state ------------------------------------------------------------------
    /// The rig's speed of the smooth approach (units per second).
    engine::Vector3 velocity;

    /// Runs after every frame update, so the targets have already moved this frame.
    void LateUpdate() override;
    void Start() override;

private:
    void MoveWithFollowTarget(float deltaTime);
    void FaceLookAtTarget();
};
