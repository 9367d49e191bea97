#pragma once

// The character capsule's collide-and-slide move, kept apart from the world that answers its
// sweeps. Internal to src/engine/physics.

#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_internal {

/// A shape the capsule's sweep or probe ran into.
struct MoverHit {
    /// Sweep: travel to first contact; ray: distance to the point (units).
    float distance = 0.0f;
    /// On the touched shape's surface.
    Vector3 point;
    /// Unit surface normal of the touched shape, pointing toward the capsule.
    Vector3 normal;
    ShapeRef shape;
};

/// What the mover needs from the world. Every query sees only solid shapes on layers that collide
/// with the capsule's layer, and never the capsule itself.
class MoverEnvironment {
public:
    virtual ~MoverEnvironment() = default;
    /// Sweeps the capsule centred at `centre`, grown by `inflate` all round, along unit
    /// `direction` up to `distance`. A shape the grown capsule already overlaps at the start is
    /// swept against the bare capsule instead, so it still blocks; one the bare capsule
    /// overlaps is ignored.
    virtual bool Sweep(const Vector3& centre, const Vector3& direction, float distance, float inflate,
                       MoverHit& hit) = 0;
    /// The deepest overlap of the capsule centred at `centre`, grown by `inflate` all round: the
    /// unit direction that moves it out and how far. False when it overlaps nothing.
    virtual bool DeepestOverlap(const Vector3& centre, float inflate, Vector3& normal, float& depth) = 0;
    /// A ray along unit `direction` (the mover probes the ground under edges with it).
    virtual bool Ray(const Vector3& origin, const Vector3& direction, float distance, MoverHit& hit) = 0;
};

struct MoverSettings {
    /// From the capsule's centre down to its lowest point (units).
    float bottomOffset = 1.0f;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimitDegrees = 45.0f;
};

struct MoveOutcome {
    /// Where the capsule's centre ends.
    Vector3 centre;
    CollisionFlags flags = CollisionFlags::None;
};

/// Moves a capsule centred at `centre` by `displacement`: pushes it out of overlaps (and back to
/// a skin from everything), moves it up, sideways with collide-and-slide, and down onto the
/// ground; when it was grounded and something blocks it sideways, it tries the same lifted by
/// the step offset and keeps that if it ends higher on walkable ground. Appends one contact per
/// hit.
MoveOutcome MoveCapsuleAndSlide(MoverEnvironment& environment, const MoverSettings& settings,
                                const Vector3& centre, const Vector3& displacement, bool wasGrounded,
                                std::vector<CapsuleContact>& contacts);

}  // namespace engine::physics_internal
