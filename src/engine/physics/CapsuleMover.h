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
    /// Sweeps the capsule, centred at `centre`, along unit `direction` up to `distance`. Shapes the
    /// capsule overlaps at the start are ignored.
    virtual bool Sweep(const Vector3& centre, const Vector3& direction, float distance, MoverHit& hit) = 0;
    /// The deepest overlap of the capsule centred at `centre`: the unit direction that moves it
    /// out and how far. False when it overlaps nothing.
    virtual bool DeepestOverlap(const Vector3& centre, Vector3& normal, float& depth) = 0;
    /// A ray along unit `direction` (the mover probes the ground under edges with it).
    virtual bool Ray(const Vector3& origin, const Vector3& direction, float distance, MoverHit& hit) = 0;
};

struct MoverSettings {
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimitDegrees = 45.0f;
};

struct MoveOutcome {
    /// Where the capsule's centre ends.
    Vector3 centre;
    CollisionFlags flags = CollisionFlags::None;
};

/// Moves a capsule centred at `centre` by `displacement`: pushes it out of overlaps, then lifts
/// it by the step offset (when it was grounded and moves sideways), moves it sideways with
/// collide-and-slide, and lowers it again onto the ground. Appends one contact per hit.
MoveOutcome MoveCapsuleAndSlide(MoverEnvironment& environment, const MoverSettings& settings, const Vector3& centre,
                                const Vector3& displacement, bool wasGrounded,
                                std::vector<CapsuleContact>& contacts);

} // namespace engine::physics_internal
