#pragma once

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

/// Shakes its object while it is active: the object's local position wobbles around where it
/// would otherwise be, up to `amplitude` on x and on y, fading out over `duration` seconds of
/// game time (or steadily for as long as it stays active when `duration` is 0). Put it on the
/// shaking camera that `Shake` switches on and off. The wobble is added on top of whatever else
/// moves the object, and taken off again when the shake ends or the object is switched off.
class CameraShaker final : public engine::Component {
public:
    // ---- settings ------------------------------------------------------------------------
    /// Largest offset on each of x and y, world units (in the parent's space).
    float amplitude = 0.15f;
    /// Wobbles per second along x (y runs at an unrelated rate so the path never repeats).
    float frequency = 20;
    /// Seconds of game time from switching on to rest, the wobble shrinking steadily to 0; 0
    /// shakes at full strength for as long as the object is active.
    float duration = 0;

    // ---- run-time state ------------------------------------------------------------------
    /// Seconds of game time since the shake began.
    float elapsed = 0;

    /// A shake begins each time the object becomes active.
    void OnEnable() override;
    /// Runs after every frame update, so the wobble sits on top of this frame's movement.
    void LateUpdate() override;
    /// Leaves the object where it would be without the wobble.
    void OnDisable() override;

private:
    /// The offset `elapsed` seconds into the shake.
    engine::Vector3 OffsetAt(float seconds) const;
    /// Replaces the offset currently applied with `next`.
    void ApplyOffset(const engine::Vector3& next);

    bool shaking_ = false;
    engine::Vector3 applied_;
};
