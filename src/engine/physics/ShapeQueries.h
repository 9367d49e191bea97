#pragma once

// Exact geometry of the physics module's three shapes: rays, signed distances and sweeps.
// Internal to src/engine/physics; the world and the capsule mover build on it.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::physics_internal {

enum class GeomKind { Box, Sphere, Capsule };

/// A shape placed in the world. Dimensions already carry the owner's scale.
struct PlacedShape {
    GeomKind kind = GeomKind::Sphere;
    /// Centre (units, world).
    Vector3 position;
    Quaternion rotation;
    /// Box half size along its own axes.
    Vector3 halfExtents;
    /// Sphere and capsule radius.
    float radius = 0.0f;
    /// Capsule: half the distance between the centres of its two end spheres.
    float halfSegment = 0.0f;
    /// Capsule axis in the shape's frame: 0 = x, 1 = y, 2 = z.
    int axis = 1;
};

struct GeomHit {
    /// Ray: distance to the point. Sweep: distance travelled to first contact.
    float distance = 0.0f;
    /// On the surface of the shape that was hit.
    Vector3 point;
    /// Unit surface normal of the hit shape, pointing toward the ray or the swept shape.
    Vector3 normal;
};

/// Gap between two shapes when they are at most this far apart counts as touching (units).
inline constexpr float kTouchTolerance = 1e-4f;

/// A ray from `origin` along unit `direction`. False when it misses within maxDistance or when the
/// origin lies inside the shape (a ray ignores shapes containing its origin).
bool RayShape(const PlacedShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
              GeomHit& hit);

/// Positive: the gap between the shapes; negative: how deep they overlap. `normal` (unit) points
/// from b toward a: moving a along it separates them. `pointOnB` is the point of b nearest a (or
/// deepest inside it).
float SignedDistance(const PlacedShape& a, const PlacedShape& b, Vector3& normal, Vector3& pointOnB);

enum class SweepOutcome { Hit, Miss, StartsInside };

/// Translates `moving` along unit `direction` up to maxDistance and reports the first contact
/// with `target`. StartsInside when they already overlap by more than kTouchTolerance at the start
/// (casts ignore such shapes); touching at the start counts as a hit at 0 only when the motion
/// goes into the target.
SweepOutcome SweepShape(const PlacedShape& moving, const Vector3& direction, float maxDistance,
                        const PlacedShape& target, GeomHit& hit);

/// World-space box around the shape.
void ShapeBounds(const PlacedShape& shape, Vector3& min, Vector3& max);

}  // namespace engine::physics_internal
