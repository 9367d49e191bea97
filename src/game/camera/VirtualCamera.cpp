/*
 * Moves the object smoothly toward a followed target and turns it to face a second one. LateUpdate
 * moves first and turns second, so the facing is worked out from this frame's new position. Both
 * targets are read afresh each frame and may be changed or cleared at any time, as CameraQci does
 * when it sets them.
 */
#include "game/camera/VirtualCamera.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

using namespace engine;

REGISTER_COMPONENT(VirtualCamera, "VirtualCamera") {
    t.Field("follow", &VirtualCamera::follow);
    t.Field("lookAt", &VirtualCamera::lookAt);
    t.Field("followOffset", &VirtualCamera::followOffset);
    t.Field("damping", &VirtualCamera::damping);
}

void VirtualCamera::Start() {
    if (damping < 0 || !Mathf::IsFinite(damping)) {
        std::ostringstream text;
        text << "VirtualCamera on \"" << gameObject().Path() << "\": damping " << damping
             << " is not a time of 0 seconds or more; using 0 (the rig stays on its target)";
        Log::Error(text.str());
        damping = 0;
    }
}

void VirtualCamera::LateUpdate() {
    const float deltaTime = Time::deltaTime();
    // Paused: the rig holds still (and smooth damp is never asked to step by 0 seconds).
    if (deltaTime > 0) MoveWithFollowTarget(deltaTime);
    // Outside the time check, so the rig still turns toward its target while paused.
    FaceLookAtTarget();
}

void VirtualCamera::MoveWithFollowTarget(float deltaTime) {
    const Transform* target = follow.get();
    if (!target) {
        // Drops the leftover speed, so a target set later is approached from rest.
        velocity = Vector3::zero();
        return;
    }
    // The offset is added along world axes and does not turn with the target: (2, 1, 0) plus (0,
    // 3, -10) gives (2, 4, -10).
    const Vector3 goal = target->position() + followOffset;
    // SmoothDamp reads velocity and updates it for the next frame; the infinite limit leaves the
    // speed uncapped.
    transform().position(
        Vector3::SmoothDamp(transform().position(), goal, velocity, damping, Mathf::Infinity, deltaTime));
}

void VirtualCamera::FaceLookAtTarget() {
    const Transform* target = lookAt.get();
    if (!target) return;
    const Vector3 direction = target->position() - transform().position();
    // Standing on the target there is no direction to face: keep the rotation.
    if (direction.sqrMagnitude() < 1e-10f) return;
    transform().rotation(Quaternion::LookRotation(direction, Vector3::up()));
}
