#include "app/desktop/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace desktop {

using engine::Mathf;
using engine::PrimitiveMesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Speed at which the run lean is full, units/s (the player's run speed).
constexpr float kFullLeanSpeed = 8.0f;
constexpr float kRunLeanDegrees = 14.0f;
constexpr float kSwimLeanDegrees = 60.0f;
constexpr float kSlideLeanDegrees = -18.0f;
// Below this speed a character stands still: no steps, no arm swing.
constexpr float kStepSpeed = 0.3f;

// A rotation in the x-y plane that turns the up axis to point at `degrees` from up towards +x.
Quaternion TiltTowardsX(float degrees) {
    return Quaternion::Euler(0, 0, -degrees);
}

}  // namespace

CharacterState CharacterState::From(const engine::Animator& animator, const engine::GameObject& object) {
    static const std::string kSpeed = "speed", kHeightSpeed = "height speed", kGrounded = "isGrounded",
                             kSliding = "isSliding", kDead = "isDead", kVictory = "victory",
                             kWater = "isInWaterZone", kJetpack = "isUsingJetpack", kRope = "isGrabingRope",
                             kPipe = "isHangingTopPipe", kWall = "isWallSliding";
    CharacterState s;
    // Read only parameters that exist, so a character without one keeps the default (a missing
    // "isGrounded" means standing, not falling).
    auto readFloat = [&](const std::string& name, float& out) {
        const engine::AnimatorParameter* p = animator.FindParameter(name);
        if (p && p->type == engine::AnimatorParameterType::Float) out = p->floatValue;
    };
    auto readBool = [&](const std::string& name, bool& out) {
        const engine::AnimatorParameter* p = animator.FindParameter(name);
        if (p && (p->type == engine::AnimatorParameterType::Bool ||
                  p->type == engine::AnimatorParameterType::Trigger))
            out = p->boolValue;
    };
    readFloat(kSpeed, s.speed);
    readFloat(kHeightSpeed, s.heightSpeed);
    readBool(kGrounded, s.grounded);
    readBool(kSliding, s.sliding);
    readBool(kDead, s.dead);
    readBool(kVictory, s.victory);
    readBool(kWater, s.swimming);
    readBool(kJetpack, s.jetpack);
    bool rope = false, pipe = false;
    readBool(kRope, rope);
    readBool(kPipe, pipe);
    s.hanging = rope || pipe;
    readBool(kWall, s.wallSliding);
    const engine::Transform& t = object.transform();
    s.facing = t.forward().x < 0 ? -1.0f : 1.0f;
    s.stride = t.position().x;
    return s;
}

Vector3 FitScale(PrimitiveMesh mesh, const Vector3& size) {
    switch (mesh) {
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
            return {size.x, size.y * 0.5f, size.z};
        case PrimitiveMesh::Plane:
            return {size.x * 0.1f, 1, size.z * 0.1f};
        default:
            return size;
    }
}

std::vector<FigurePart> PoseFigure(const CharacterState& s, float radius, float height,
                                   PrimitiveMesh bodyMesh) {
    const float r = radius, h = std::max(height, 2 * radius);
    const float f = s.facing < 0 ? -1.0f : 1.0f;
    const bool moving = s.grounded && !s.sliding && !s.dead && s.speed > kStepSpeed;
    // The step cycle: one full cycle per two steps of about half the height each.
    const float phase = s.stride / (0.5f * h) * Mathf::PI;
    const float swing = moving ? std::sin(phase) : 0.0f;

    // 1. Body shape: squash in a slide, stretch with the vertical speed in the air, a small bob
    // while stepping.
    float sy = 1, sx = 1;
    if (s.sliding) {
        sy = 0.55f;
        sx = 1.35f;
    } else if (!s.grounded && !s.swimming && !s.dead) {
        sy = 1 + Mathf::Clamp(s.heightSpeed * 0.015f, -0.12f, 0.12f);
        sx = 1 / std::sqrt(sy);
    } else if (moving) {
        sy = 1 - 0.04f * std::fabs(std::cos(phase));
    }

    // 2. The whole figure's tilt about its feet, towards the facing side (degrees).
    float lean = 0;
    if (s.dead)
        lean = -90;  // falls on its back
    else if (s.sliding)
        lean = kSlideLeanDegrees;
    else if (s.swimming)
        lean = kSwimLeanDegrees;
    else if (s.wallSliding)
        lean = -8;
    else if (s.grounded && !s.victory)
        lean = kRunLeanDegrees * Mathf::Clamp01(s.speed / kFullLeanSpeed);
    const Quaternion tilt = TiltTowardsX(lean * f);
    // Lying down, the body rests on its side of the capsule rather than sinking into the ground.
    const Vector3 lift(0, s.dead ? r : 0, 0);

    std::vector<FigurePart> parts;
    auto add = [&](PrimitiveMesh mesh, PartTint tint, Vector3 at, Quaternion rotation, Vector3 scale) {
        parts.push_back({mesh, tint, tilt * at + lift, tilt * rotation, scale});
    };

    // 3. Body: the capsule's box, squashed and stretched; its base stays on the ground.
    const float bodyH = h * sy;
    add(bodyMesh, PartTint::Body, {0, bodyH * 0.5f, 0}, Quaternion::identity(),
        FitScale(bodyMesh, {2 * r * sx, bodyH, 2 * r}));

    // 4. Face: an eye on the side seen from the camera, looking the way the figure faces, and
    // a nose at the front; on victory it turns to the camera with both eyes.
    const float eyeY = bodyH * 0.8f;
    const float eyeSize = r * 0.6f;
    const Vector3 eyeScale =
        s.dead ? Vector3(eyeSize, eyeSize * 0.2f, eyeSize) : Vector3(eyeSize, eyeSize, eyeSize);
    const PartTint eyeTint = s.dead ? PartTint::Dark : PartTint::EyeWhite;
    if (s.victory) {
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 eye(side * r * 0.35f, eyeY, -r * 0.85f);
            add(PrimitiveMesh::Sphere, eyeTint, eye, Quaternion::identity(), eyeScale);
            add(PrimitiveMesh::Sphere, PartTint::Dark, eye + Vector3(0, 0, -eyeSize * 0.35f),
                Quaternion::identity(), Vector3(1, 1, 1) * (eyeSize * 0.5f));
        }
    } else {
        const Vector3 eye(f * r * 0.45f * sx, eyeY, -r * 0.85f);
        add(PrimitiveMesh::Sphere, eyeTint, eye, Quaternion::identity(), eyeScale);
        if (!s.dead) {
            add(PrimitiveMesh::Sphere, PartTint::Dark, eye + Vector3(f * eyeSize * 0.3f, 0, -eyeSize * 0.25f),
                Quaternion::identity(), Vector3(1, 1, 1) * (eyeSize * 0.5f));
        }
        add(PrimitiveMesh::Sphere, PartTint::Limb, {f * r * 0.95f * sx, bodyH * 0.68f, 0},
            Quaternion::identity(), Vector3(1, 1, 1) * (r * 0.35f));
    }

    // 5. Arms from the shoulders: swinging against the steps, up on victory and when hanging,
    // forward when swimming or flying.
    const float armLength = h * 0.36f, armThick = r * 0.38f;
    for (float side : {-1.0f, 1.0f}) {  // −1 the near arm (towards the camera), +1 the far arm
        float angle = 10;               // degrees from hanging down, towards the front
        if (s.victory)
            angle = 155;
        else if (s.hanging)
            angle = 175;
        else if (s.swimming || s.jetpack)
            angle = 100;
        else if (s.sliding)
            angle = 60;
        else if (!s.grounded && !s.dead)
            angle = 120;
        else if (moving)
            angle = 10 + 40 * swing * side;
        const float a = angle * Mathf::Deg2Rad;
        const Vector3 dir(f * std::sin(a), -std::cos(a), 0);
        // Just inside the body's outline, so the near arm passes behind the eye.
        Vector3 shoulder(0, bodyH * 0.72f, side * r * 0.75f);
        Vector3 along = dir;
        float length = armLength;
        if (s.victory) {
            // Facing the camera: the arms stand out from both sides in a V over the head.
            shoulder = Vector3(side * r * 0.8f, bodyH * 0.7f, -r * 0.3f);
            along = Vector3(side * 0.55f, 0.84f, 0).normalized();
            length = h * 0.45f;  // raised high, well clear of the head
        }
        add(PrimitiveMesh::Capsule, PartTint::Limb, shoulder + along * (length * 0.5f),
            Quaternion::FromToRotation(Vector3::up(), along), {armThick, length * 0.5f, armThick});
    }

    // 6. Feet: stepping forward and back with the distance walked, lifted in turn.
    for (float side : {-1.0f, 1.0f}) {
        const float step = swing * side;
        const Vector3 foot(f * (r * 0.2f + step * r * 0.6f), r * 0.15f + std::max(0.0f, step) * r * 0.25f,
                           side * r * 0.45f);
        add(PrimitiveMesh::Sphere, PartTint::Limb, foot, Quaternion::identity(),
            {r * 0.8f, r * 0.35f, r * 0.55f});
    }
    return parts;
}

}  // namespace desktop
