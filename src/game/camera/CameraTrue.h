#pragma once

#include "engine/scene/Component.h"

/// A camera switch zone: while a player is inside this object's trigger volume the level is seen
/// through `Cam2` instead of `Cam1`.
class CameraTrue final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// The level's usual camera object, active outside the zone.
    engine::Ref<engine::GameObject> Cam1;
    /// The zone's camera object, active while the player is inside.
    engine::Ref<engine::GameObject> Cam2;

    /// Back to the usual camera: `Cam1` on, `Cam2` off. The revive offer calls it when the
    /// player continues, since the revived player starts outside the zone.
    void funcTrue();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    /// Turns the zone camera on (and the usual one off) or the other way round; a camera that
    /// is not set is skipped (reported once, on the first frame).
    void UseZoneCamera(bool zone);
};
