#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

/// A set-piece rig: every frame it glides along x toward `target`, and its public actions
/// (bound to animation events or buttons of the level) switch a shaking camera on and off and
/// spawn the set piece's thrown objects.
class Shake final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// The shaking camera object that ShakeCamera turns on and ShakeCamerafales turns off.
    engine::Ref<engine::GameObject> ShakeCam;
    /// Where Boxel spawns its copy of `Qar`.
    engine::Ref<engine::Transform> Trans;
    /// Where Xlinqner spawns its two copies of `Xlinq` (x and y; the copies go on the play plane).
    engine::Ref<engine::Transform> XlinqTrans1;
    engine::Ref<engine::Transform> XlinqTrans2;
    /// Template spawned by Boxel.
    engine::Ref<engine::GameObject> Qar;
    /// Template spawned twice by Xlinqner: the thrown object the chasing monster dies on.
    engine::Ref<engine::GameObject> Xlinq;
    /// The point the rig follows along x.
    engine::Ref<engine::Transform> target;
    /// Share of the remaining x distance closed per second of frame time (1/s).
    float speed = 0;

    // ---- actions -------------------------------------------------------------------------
    /// Turns the shaking camera on.
    void ShakeCamera();
    /// Turns the shaking camera off.
    void ShakeCamerafales();
    /// Spawns two unrotated copies of `Xlinq` on the play plane at XlinqTrans1 and XlinqTrans2.
    void Xlinqner();
    /// Spawns an unrotated copy of `Qar` at `Trans`.
    void Boxel();

    void Start() override;
    /// Glides toward `target` along x; y and z stay.
    void Update() override;

private:
    /// Logs that the action `action` cannot run because the setting `field` is empty.
    void ReportMissing(const char* action, const char* field) const;
    /// An unrotated copy of `original` at `position`.
    static void SpawnAt(const engine::GameObject& original, const engine::Vector3& position);
};
