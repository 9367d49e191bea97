#pragma once

#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace desktop {

/// What a character is doing, as its animation parameters and transform tell it.
struct CharacterState {
    float speed = 0;           // "speed": horizontal speed, units/s
    float heightSpeed = 0;     // "height speed": vertical speed, units/s (up is positive)
    bool grounded = true;      // "isGrounded"
    bool sliding = false;      // "isSliding"
    bool dead = false;         // "isDead"
    bool victory = false;      // "victory"
    bool swimming = false;     // "isInWaterZone"
    bool jetpack = false;      // "isUsingJetpack"
    bool hanging = false;      // "isGrabingRope" or "isHangingTopPipe": arms up
    bool wallSliding = false;  // "isWallSliding"
    /// +1 facing right (+x), −1 facing left.
    float facing = 1;
    /// How far the character has walked (its x), for the step cycle; world units.
    float stride = 0;

    /// Reads the parameters the player (and any character with these names) sets.
    static CharacterState From(const engine::Animator& animator, const engine::GameObject& object);
};

/// The colour a figure part takes.
enum class PartTint {
    Body,      // the renderer's colour
    Limb,      // the body colour, darker
    EyeWhite,  // white
    Dark,      // pupils, closed eyes
};

/// One primitive of a character figure, relative to the figure's origin: the point on the
/// ground under the middle of its capsule. Axes are the world's (x right, y up, z away from the
/// camera); the figure's own facing is already applied.
struct FigurePart {
    engine::PrimitiveMesh mesh = engine::PrimitiveMesh::Sphere;
    PartTint tint = PartTint::Body;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::Vector3 scale{1, 1, 1};
};

/// The figure of a character `height` tall and `radius` thick (world units) whose body is drawn
/// as `bodyMesh`: the body leans into a run, squashes into a slide, stretches in a jump, lies on
/// its back when dead and raises its arms on victory; eyes and a nose on the facing side, so the
/// direction reads from the side; feet that step with the distance walked. The body is always
/// the first part.
std::vector<FigurePart> PoseFigure(const CharacterState& state, float radius, float height,
                                   engine::PrimitiveMesh bodyMesh);

/// The scale that makes a unit primitive of `mesh` span `size` (its bounding box).
engine::Vector3 FitScale(engine::PrimitiveMesh mesh, const engine::Vector3& size);

}  // namespace desktop
