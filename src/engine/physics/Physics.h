#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Collider2D;

/// Queries against the current world's 3D shapes. Masks are layer bit sets; the default for
/// casts is every layer but "Ignore Raycast", for overlaps every layer. A swept cast ignores
/// shapes it overlaps where it starts; a ray ignores shapes that contain its origin. Trigger
/// volumes are reported unless `triggers` says Ignore. Every query costs O(log n) in the number
/// of shapes.
class Physics {
public:
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr uint32_t AllLayers = 0xffffffffu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every shape along the ray, nearest first, into `hits` (cleared first). Returns the count.
    static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                          float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity(), float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every shape the box runs into, nearest first, into `hits` (cleared first). Returns the count.
    static int BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                          std::vector<RaycastHit>& hits, const Quaternion& orientation = Quaternion::identity(),
                          float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, into `results` (cleared first; reuse the vector
    /// and a frame allocates nothing). Returns the count.
    static int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                             uint32_t layerMask = AllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Whether objects on the two layers collide (scene data: the project's "ignoreCollisions").
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

/// Queries against the 2D shapes on the plane z = 0.
class Physics2D {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;
    /// The first 2D collider overlapping the circle, or null.
    static Collider2D* OverlapCircle(const Vector2& point, float radius, uint32_t layerMask = AllLayers);
    static int OverlapCircleAll(const Vector2& point, float radius, std::vector<Collider2D*>& results,
                                uint32_t layerMask = AllLayers);
    /// A circle swept along `direction`; a distance of 0 tests the overlap where it stands.
    static RaycastHit2D CircleCast(const Vector2& origin, float radius, const Vector2& direction, float distance,
                                   uint32_t layerMask = AllLayers);
};

} // namespace engine
