#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

/// The level's follow camera, on the main camera's scene object. After every frame update (so
/// the player has already moved) it glides toward a point at a fixed offset from the player,
/// keeping its own depth, and it never lets the view's top edge rise above `limitCameraUp` nor
/// its bottom edge sink below `limitCameraBelow`. The camera looks along +z at the play plane
/// z = 0 from a negative z.
class CameraFollow final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// Where the camera aims relative to the player's origin: x to the right, y up (world units).
    engine::Vector2 offsetPlayer{1, 1};
    /// World height the top edge of the view (at the play plane) must not pass.
    float limitCameraUp = 26;
    /// World height the bottom edge of the view (at the play plane) must not pass. The player
    /// reads it too: a playing character below this height dies.
    float limitCameraBelow = -3;

    // ---- run-time state ------------------------------------------------------------------
    /// Highest allowed camera height: the view's top edge is at `limitCameraUp` there. Measured
    /// once, on the first frame (+infinity when there is no main camera to measure).
    float limitUp = 0;
    /// Lowest allowed camera height: the view's bottom edge is at `limitCameraBelow` there.
    /// Measured once, on the first frame (−infinity when there is no main camera to measure).
    float limitBelow = 0;
    /// `offsetPlayer` with the camera's own z, refreshed every frame.
    engine::Vector3 offset;

    // ---- class-wide ----------------------------------------------------------------------
    /// The level's follow camera: set on creation, cleared when that camera is destroyed, and
    /// replaced by the next level's camera.
    static CameraFollow* Instance;

    // ---- engine callbacks ----------------------------------------------------------------
    void Awake() override;
    void Start() override;
    /// The follow step. Runs after every frame update, so the player has already moved.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /// Share of the remaining distance closed per second of frame time (the share per frame is
    /// capped at all of it).
    static constexpr float kFollowRate = 10.0f;

    /// Measures the view's half-height at the play plane through the main camera and turns the
    /// two edge limits into camera heights. Done once; later changes of depth, field of view or
    /// screen size are not followed.
    void MeasureView();
    /// The current player's transform from the level's GameManager, or null.
    engine::Transform* PlayerTransform();
    /// The camera height that aims at `aimY` without leaving the band.
    float ClampHeight(float aimY) const;

    bool reportedNoGameManager_ = false;
};
