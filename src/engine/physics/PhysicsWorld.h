#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/CollisionFlags.h"

namespace engine {

/// Collision layers are 0 .. kPhysicsLayerCount − 1.
inline constexpr int kPhysicsLayerCount = 32;
/// A layer mask with every layer.
inline constexpr uint32_t kAllPhysicsLayers = 0xFFFFFFFFu;

/// Names a body of one PhysicsWorld. The generation is bumped when the body is destroyed, so an
/// id kept past DestroyBody is detected as stale (logged and refused) instead of reaching a body
/// that later took the same slot. A default id names nothing.
struct BodyId {
    uint32_t index = 0;
    /// 0 never names a body.
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

/// How a body moves. Static bodies are placed by SetTransform only; kinematic ones too, but they
/// count as moving for trigger reports and push dynamic bodies; dynamic ones are simulated.
enum class BodyType { Static, Kinematic, Dynamic };

/// Whether a query reports trigger shapes.
enum class QueryTriggers { Collide, Ignore };

enum class ShapeType { Box, Sphere, Capsule };

/// One collision shape of a body, in the body's frame and before the body's scale.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    /// Offset of the shape's centre from the body origin (units, body frame, scaled with the body).
    Vector3 center;
    /// Box: full size along the body's axes (units).
    Vector3 size{1.0f, 1.0f, 1.0f};
    /// Sphere and capsule radius (units).
    float radius = 0.5f;
    /// Capsule: total height, both end caps included (units). Below 2 × radius it is a sphere.
    float height = 2.0f;
    /// Capsule axis in the body's frame: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    /// A trigger shape blocks nothing and reports enter, stay and exit instead of collisions.
    bool isTrigger = false;
    /// Opaque to the world; reported back in hits, events and contacts.
    uint64_t userData = 0;

    static ShapeDesc Box(const Vector3& center, const Vector3& size, bool isTrigger = false,
                         uint64_t userData = 0);
    static ShapeDesc Sphere(const Vector3& center, float radius, bool isTrigger = false,
                            uint64_t userData = 0);
    static ShapeDesc Capsule(const Vector3& center, float radius, float height, int direction,
                             bool isTrigger = false, uint64_t userData = 0);
};

/// Settings of a new body. Plain data; CreateBody copies it.
struct BodyDesc {
    BodyType type = BodyType::Static;
    /// World position of the body origin (units).
    Vector3 position;
    Quaternion rotation;
    /// The owner's lossy scale. Box sizes and centres scale per axis; a sphere's radius by the
    /// largest |component|; a capsule's radius by the larger of its two cross axes and its height
    /// by its own axis. Negative components act as their absolute value.
    Vector3 scale{1.0f, 1.0f, 1.0f};
    /// 0 .. 31.
    int layer = 0;
    uint64_t userData = 0;
    std::vector<ShapeDesc> shapes;
    /// A disabled body is not in the world at all: not simulated, not queried, no contacts.
    bool enabled = true;

    // Used while the body is dynamic (kept while it is not, for a later SetType).
    /// Mass (kg), above 0. The centre of mass is the body origin.
    float mass = 1.0f;
    /// Gravity (0, −9.81, 0) units/s² acts on the body.
    bool useGravity = true;
    /// Linear drag (1/s): each step the velocity is divided by (1 + drag × dt).
    float drag = 0.0f;
    /// The body never turns.
    bool freezeRotation = false;
    /// Initial linear velocity (units/s).
    Vector3 velocity;
};

/// One shape of one body, as found by a query or named in an event.
struct ShapeRef {
    BodyId body;
    /// Position of the shape in the body's shape list.
    uint32_t shapeIndex = 0;
    uint64_t shapeUserData = 0;
    uint64_t bodyUserData = 0;
};

/// The result of a ray or a swept cast.
struct PhysicsHit {
    /// World point of first contact, on the surface of the shape that was hit.
    Vector3 point;
    /// Unit surface normal of the hit shape at `point`, pointing away from it.
    Vector3 normal;
    /// Ray: distance from the origin to `point`. Sweep: how far the swept shape travelled before
    /// it touched (not the distance to `point`). Units.
    float distance = 0.0f;
    uint64_t shapeUserData = 0;
    uint64_t bodyUserData = 0;
    BodyId body;
    uint32_t shapeIndex = 0;
};

enum class TriggerPhase { Enter, Stay, Exit };

/// A trigger shape overlapping a shape of a non-static body (kinematic, dynamic or a character
/// capsule). Two shapes of static bodies never report. When both shapes are triggers of
/// non-static bodies the pair reports once, with `trigger` on the body created first.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    ShapeRef trigger;
    ShapeRef other;
};

/// A dynamic body's solid shape that began touching another solid shape during the step.
struct CollisionEvent {
    /// A shape of the dynamic body. When both bodies are dynamic: the body created first.
    ShapeRef body;
    ShapeRef other;
    /// World contact point (on `other`'s surface).
    Vector3 point;
    /// Unit contact normal, pointing from `other` toward `body`.
    Vector3 normal;
    /// Linear velocity of `body` minus that of `other` as they met (units/s); for dynamic bodies
    /// the velocity from before the step in which they met.
    Vector3 relativeVelocity;
};

/// Settings of a character capsule: an upright capsule moved by MoveCapsule, never simulated.
struct CapsuleDesc {
    /// World position of the body origin (units).
    Vector3 position;
    /// Turns `center`; the capsule itself always stands upright.
    Quaternion rotation;
    /// Offset of the capsule's centre from the body origin (units, body frame). With
    /// (0, height / 2, 0) the origin sits at the feet.
    Vector3 center;
    /// Units.
    float radius = 0.5f;
    /// Total height, end caps included (units). Below 2 × radius the capsule is a sphere.
    float height = 2.0f;
    /// The mover keeps this gap (units) between the capsule and what it touches; anything within
    /// the gap counts as touched.
    float skinWidth = 0.08f;
    /// Obstacles up to this height above the ground are stepped onto while walking (units).
    float stepOffset = 0.3f;
    /// Steepest walkable slope (degrees); steeper ones are walls to the horizontal part of a move.
    float slopeLimit = 45.0f;
    /// 0 .. 31. The capsule collides with solid shapes on layers that collide with this one.
    int layer = 0;
    uint64_t userData = 0;
    /// userData of the capsule's own shape, reported when a query or trigger finds it.
    uint64_t shapeUserData = 0;
    /// The owner's lossy scale: radius by max(|x|, |z|), height by |y|, centre per axis.
    Vector3 scale{1.0f, 1.0f, 1.0f};
    bool enabled = true;
};

// CollisionFlags (which sides a capsule move touched) comes from CollisionFlags.h.

/// One shape the capsule ran into during a move.
struct CapsuleContact {
    /// World point on the touched shape's surface.
    Vector3 point;
    /// Unit surface normal of the touched shape at `point`.
    Vector3 normal;
    /// The requested displacement of the move, normalised (zero for a zero move).
    Vector3 moveDirection;
    /// Length of the requested displacement (units).
    float moveLength = 0.0f;
    uint64_t shapeUserData = 0;
    uint64_t bodyUserData = 0;
    BodyId body;
    uint32_t shapeIndex = 0;
};

/// The engine's 3D physics world on Bullet: bodies made of box, sphere and capsule shapes on 32
/// layers, a fixed-step simulation with trigger and collision reports, casts and overlaps, and
/// character capsules moved by collide-and-slide. It knows nothing of scene objects: the engine's
/// components keep the ids and find themselves again through the userData values.
///
/// Single-threaded like the rest of the engine. Every call with a stale or null id is logged and
/// refused (a getter then returns its default). Non-finite input is logged and refused.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- layers ------------------------------------------------------------------------------

    /// Whether shapes on layers a and b collide, trigger and report (symmetric; default: all do).
    /// Applies to the simulation from the next Step and to capsule moves at once.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// The layers that collide with `layer`, as a mask.
    uint32_t CollisionMask(int layer) const;

    // ---- bodies ------------------------------------------------------------------------------

    /// Returns a null id (and logs what is wrong, naming the field and shape) for bad settings.
    BodyId CreateBody(const BodyDesc& desc);
    /// The body leaves the world at once. Triggers it was inside report their Exit at the next Step.
    bool DestroyBody(BodyId id);
    /// True while `id` names a live body; never logs.
    bool IsValid(BodyId id) const;

    /// Places the body (a teleport: no sweep, no velocity from the jump). Allowed while disabled.
    bool SetTransform(BodyId id, const Vector3& position, const Quaternion& rotation);
    bool GetTransform(BodyId id, Vector3& position, Quaternion& rotation) const;
    /// Switches between static, kinematic and dynamic at any time. A body that becomes dynamic
    /// starts from rest. Character capsules keep their type.
    bool SetType(BodyId id, BodyType type);
    BodyType Type(BodyId id) const;
    /// A disabled body leaves the world (not simulated, not queried, no contacts); triggers it was
    /// inside report their Exit at the next Step. Enabled again, it is where SetTransform last
    /// put it (or where it was).
    bool SetEnabled(BodyId id, bool enabled);
    bool Enabled(BodyId id) const;
    bool SetLayer(BodyId id, int layer);
    /// Replaces the shapes (say, a collider changed size). Overlaps of a shape index that still
    /// overlaps keep reporting Stay.
    bool SetShapes(BodyId id, const std::vector<ShapeDesc>& shapes);
    bool SetScale(BodyId id, const Vector3& scale);

    // Dynamic bodies (the values are kept for bodies of other types, for a later SetType).
    bool SetVelocity(BodyId id, const Vector3& velocity);
    /// Linear velocity (units/s); zero for static and kinematic bodies.
    Vector3 Velocity(BodyId id) const;
    bool SetMass(BodyId id, float mass);
    bool SetUseGravity(BodyId id, bool useGravity);
    bool SetDrag(BodyId id, float drag);
    bool SetFreezeRotation(BodyId id, bool freezeRotation);

    // ---- simulation and reports -------------------------------------------------------------

    /// Simulates dynamic bodies one step of `dt` seconds (the engine uses 0.02), then computes the
    /// step's trigger and collision reports from the world as the step left it. The previous
    /// step's reports are cleared first. Events come in a fixed order (by body creation, then
    /// shape index), so equal runs report equally.
    void Step(float dt);
    /// Enter / Stay / Exit of the last Step. A body disabled or destroyed while inside a trigger
    /// reports its Exit at the next Step, with the userData it had.
    const std::vector<TriggerEvent>& TriggerEvents() const;
    /// Collision Enter of the last Step.
    const std::vector<CollisionEvent>& CollisionEvents() const;

    // ---- queries -----------------------------------------------------------------------------
    // All go through Bullet's broadphase (cost grows with log n, not n). Directions need not be
    // unit: they are normalised here, and a zero direction finds nothing. A ray ignores shapes
    // that contain its origin; a sweep ignores shapes it overlaps at its start (touching at the
    // start and moving into a shape is a hit at distance 0). Distances are units; a maxDistance of
    // +infinity means no limit. NaN anywhere, −infinity or a negative distance is refused.

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, PhysicsHit& hit) const;
    /// Every shape along the ray, nearest first, into `hits` (cleared first). Returns the count.
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, std::vector<PhysicsHit>& hits) const;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    uint32_t layerMask, QueryTriggers triggers, PhysicsHit& hit) const;
    /// point1 and point2 are the centres of the capsule's two end spheres.
    bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                     float maxDistance, uint32_t layerMask, QueryTriggers triggers, PhysicsHit& hit) const;
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                 const Quaternion& orientation, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                 PhysicsHit& hit) const;
    /// Every shape the box runs into, nearest first, into `hits` (cleared first). Returns the count.
    int BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                   const Quaternion& orientation, float maxDistance, uint32_t layerMask,
                   QueryTriggers triggers, std::vector<PhysicsHit>& hits) const;
    /// Shapes touching or overlapping the sphere, into `out` (cleared first; pass the same
    /// vector every frame and it stops allocating). Ordered by body creation, then shape index.
    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                      std::vector<ShapeRef>& out) const;

    // ---- character capsules -----------------------------------------------------------------

    /// A kinematic body with one upright capsule shape, moved by MoveCapsule.
    BodyId CreateCapsuleCharacter(const CapsuleDesc& desc);
    /// Moves the capsule by `displacement` (units) with collide-and-slide against the solid
    /// shapes of layers that collide with its layer: it first pushes itself out of anything it
    /// overlaps, then steps up obstacles up to stepOffset, slides along walls and creases, treats
    /// slopes steeper than slopeLimit as walls, keeps skinWidth from everything and follows
    /// walkable ground down when the move does not rise. `contacts` is cleared, then gets one
    /// entry per shape run into. Refused (logged, nothing moves) for a disabled capsule or a
    /// non-finite displacement. The new position is seen by queries at once and by triggers at
    /// the next Step.
    CollisionFlags MoveCapsule(BodyId id, const Vector3& displacement, std::vector<CapsuleContact>& contacts);
    /// The last move touched something below (walkable ground within skinWidth).
    bool CapsuleGrounded(BodyId id) const;
    CollisionFlags LastCapsuleFlags(BodyId id) const;
    /// What the last move actually moved (units); divide by its frame time for the velocity.
    Vector3 LastCapsuleDisplacement(BodyId id) const;
    /// Size changes apply at once; the next move pushes the capsule out of what it then overlaps.
    bool SetCapsuleRadius(BodyId id, float radius);
    bool SetCapsuleHeight(BodyId id, float height);
    bool SetCapsuleCenter(BodyId id, const Vector3& center);
    bool SetCapsuleSkinWidth(BodyId id, float skinWidth);
    bool SetCapsuleStepOffset(BodyId id, float stepOffset);
    bool SetCapsuleSlopeLimit(BodyId id, float slopeLimitDegrees);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
