/*
 * Keeps a set of bodies and their shapes in numbered slots, mirrors them into a Bullet dynamics
 * world, and answers ray, sweep and overlap queries against the same shapes. Calls on PhysicsWorld
 * check their input, resolve a BodyId to a slot and then work on the Impl, where each Body holds
 * the engine's own position, rotation and settings. A change goes to the Body first and is then
 * pushed to the Bullet objects; after a step the poses of dynamic bodies are copied back. Queries
 * use Bullet's broadphase trees to find candidates and the exact geometry tests of ShapeQueries to
 * decide. Step also compares this step's overlaps and contacts with the last step's to produce
 * events, which stay readable until the next accepted Step. Shapes, scale or type may change only
 * while a body is out of the Bullet world, so the setters remove it, rebuild and add it back.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/ShapeQueries.h"

namespace engine {

using physics_internal::GeomHit;
using physics_internal::GeomKind;
using physics_internal::PlacedShape;
using physics_internal::SweepOutcome;

namespace {

// Acceleration along y. It is given to the Bullet world and again to each dynamic body that uses
// gravity, so both places must keep using this constant.
constexpr float kGravity = -9.81f;
/// A dynamic body's shape counts as touching another once their gap is at most this (units).
constexpr float kCollisionContactDistance = 1e-3f;
/// Box sizes are floored at this (units), so a flat box still has two faces.
constexpr float kMinHalfExtent = 1e-4f;
/// Angular drag (Bullet damping, per second) of dynamic bodies, as the engine's default.
constexpr float kAngularDamping = 0.05f;
/// A broadphase tree is rebuilt once at least this many leaves came or went since its last rebuild.
constexpr int kRebalanceMinChange = 64;
/// How far a query with an unlimited distance looks (units).
constexpr float kUnlimitedReach = 1e6f;
/// userIndex2 of a body's solid object; trigger objects carry their shape index instead.
constexpr int kSolidRole = -1;

// These four helpers are the border between engine and Bullet types. Components are passed by name
// in x, y, z (and w) order, the order Bullet's constructors take.
btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Copies the components unchanged, so a rotation has to be normalised before it gets here; the
// bodies' rotations are, because Create and SetTransform go through NormalisedRotation.
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Used to turn a scale into size factors: a mirrored axis (negative scale) must not produce a
// negative extent or radius.
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// For log messages. The return after the switch covers a value outside the enum, so the message
// still prints.
const char* ShapeTypeName(ShapeType type) {
    switch (type) {
        case ShapeType::Box:
            return "box";
        case ShapeType::Sphere:
            return "sphere";
        case ShapeType::Capsule:
            return "capsule";
    }
    return "shape";
}

// Joins its arguments through their stream operators, which is how vectors and rotations end up in
// the warnings. It allocates, so it is called where a message is really going to be logged.
template <typename... Parts>
std::string Text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// A layer is used both as an index into layerMasks and as a shift count on a 32-bit mask, so a
// value outside the range must be stopped before either use.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < kPhysicsLayerCount;
}

/// A rotation usable as given (normalised) or a reason why not.
bool NormalisedRotation(const Quaternion& q, Quaternion& out) {
    // Leaves `out` untouched on refusal.
    if (!IsFinite(q)) return false;
    const float length = std::sqrt(Quaternion::Dot(q, q));
    // A near-zero quaternion has no direction to normalise and the division below would blow up. A
    // longer one is accepted: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
    if (length < 1e-6f) return false;
    out = {q.x / length, q.y / length, q.z / length, q.w / length};
    return true;
}

/// Why a shape cannot be built, or empty.
std::string ShapeProblem(const ShapeDesc& shape) {
    // Looks only at the fields the shape's type uses; a sphere with an odd size or height passes.
    if (!IsFinite(shape.center)) return "its center is not finite";
    switch (shape.type) {
        case ShapeType::Box:
            // The finiteness test has to come first: comparisons with NaN are false, so a NaN size
            // would slip through the negative test that follows.
            if (!IsFinite(shape.size)) return "its size is not finite";
            if (shape.size.x < 0.0f || shape.size.y < 0.0f || shape.size.z < 0.0f)
                return Text("its size ", shape.size, " has a negative component");
            break;
        case ShapeType::Sphere:
            if (!std::isfinite(shape.radius) || shape.radius < 0.0f)
                return Text("its radius is ", shape.radius, "; it must be 0 or more");
            break;
        case ShapeType::Capsule:
            if (!std::isfinite(shape.radius) || shape.radius < 0.0f)
                return Text("its radius is ", shape.radius, "; it must be 0 or more");
            if (!std::isfinite(shape.height) || shape.height < 0.0f)
                return Text("its height is ", shape.height, "; it must be 0 or more");
            // The direction later indexes the components of the scale, so it must name one of the
            // three axes.
            if (shape.direction < 0 || shape.direction > 2)
                return Text("its direction is ", shape.direction, "; it must be 0 (x), 1 (y) or 2 (z)");
            break;
    }
    return {};
}

// All or nothing: the first bad shape is logged with its index and the whole list is refused. An
// empty list is valid and gives a body without shapes.
bool ValidShapes(const std::vector<ShapeDesc>& shapes, const char* where) {
    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string problem = ShapeProblem(shapes[i]);
        if (!problem.empty()) {
            Log::Warning(
                Text(where, ": shape ", i, " (", ShapeTypeName(shapes[i].type), ") is refused: ", problem));
            return false;
        }
    }
    return true;
}

/// A shape's geometry in its body's frame, with the body's scale applied.
PlacedShape LocalGeometry(const ShapeDesc& shape, const Vector3& scale) {
    // Sizes use the magnitude of the scale while the centre below uses the signed scale, so a
    // negative scale mirrors where a shape sits without turning it inside out. A centre of (1, 0,
    // 0) with scale (-2, 1, 1) moves to (-2, 0, 0).
    const Vector3 s = Abs(scale);
    PlacedShape g;
    g.position = shape.center * scale;
    switch (shape.type) {
        case ShapeType::Box:
            g.kind = GeomKind::Box;
            // `size` is the full edge length, hence the half. Size (2, 0, 4) with scale (1, 1, -2)
            // gives half extents (1, 0.0001, 4), the flat axis being lifted to the floor.
            g.halfExtents =
                Vector3::Max(shape.size * s * 0.5f, {kMinHalfExtent, kMinHalfExtent, kMinHalfExtent});
            break;
        case ShapeType::Sphere:
            g.kind = GeomKind::Sphere;
            // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5
            // with scale (1, 2, 3) becomes 1.5.
            g.radius = shape.radius * std::max({s.x, s.y, s.z});
            break;
        case ShapeType::Capsule: {
            g.kind = GeomKind::Capsule;
            g.axis = shape.direction;
            // The two axes at right angles to the capsule's own, found by wrapping round:
            // direction 1 gives 2 and 0.
            const int across1 = (shape.direction + 1) % 3;
            const int across2 = (shape.direction + 2) % 3;
            g.radius = shape.radius * std::max(s[across1], s[across2]);
            // `height` counts both round ends, so the radius is taken off to leave half of the
            // straight part. Height 2 and radius 0.5 give 0.5; height 0.6 with the same radius
            // would give -0.2 and is held at 0, which makes the capsule a sphere.
            g.halfSegment = std::max(0.0f, shape.height * s[shape.direction] * 0.5f - g.radius);
            break;
        }
    }
    return g;
}

// Builds the Bullet twin of a shape from geometry that is already scaled. The position is not part
// of the result; ShapeOffset supplies it when the shape is placed in a compound or on a trigger
// object.
std::unique_ptr<btCollisionShape> MakeBulletShape(const PlacedShape& g) {
    switch (g.kind) {
        case GeomKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
            // No margin: the box keeps its exact size and sharp corners.
            box->setMargin(0.0f);
            return box;
        }
        case GeomKind::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case GeomKind::Capsule:
            // Bullet's capsule height is the distance between the centres of the two caps, so the
            // full segment is passed and not the total height.
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, 2.0f * g.halfSegment);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, 2.0f * g.halfSegment);
            return std::make_unique<btCapsuleShape>(g.radius, 2.0f * g.halfSegment);
    }
    // Reached only for a kind outside the three handled above.
    return nullptr;
}

/// The one shape of a character capsule, as its shape list records it.
ShapeDesc CharacterShape(const CapsuleDesc& desc) {
    // The fixed arguments make it a solid capsule along y, so a character is never a trigger.
    return ShapeDesc::Capsule(desc.center, desc.radius, desc.height, 1, false, desc.shapeUserData);
}

/// A character capsule's geometry around its own centre (its frame sits at the centre).
PlacedShape CharacterGeometry(const CapsuleDesc& desc, const Vector3& scale) {
    // Same sizing as the capsule case of LocalGeometry with the axis fixed to y. The position is
    // left at its default because Frame already puts the Bullet object at the capsule's centre;
    // adding the centre here as well would count it twice.
    const Vector3 s = Abs(scale);
    PlacedShape g;
    g.kind = GeomKind::Capsule;
    g.axis = 1;
    g.radius = desc.radius * std::max(s.x, s.z);
    g.halfSegment = std::max(0.0f, desc.height * s.y * 0.5f - g.radius);
    return g;
}

/// Bullet's dynamics world walks every collision object several times a step (bounds, kinematic
/// velocities, islands), which makes a step cost grow with the number of static boxes in a level.
/// This one walks only the bodies that move: static objects never change their bounds, have no
/// kinematic state and join no island (their island tag stays −1 from when they were added), and
/// the engine refreshes the bounds of moved objects itself as it moves them.
class EngineDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    // Defined below EngineIslandManager, because it creates one and needs that class complete,
    // while that class in turn needs MovingBodies.
    EngineDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                        btConstraintSolver* solver, btCollisionConfiguration* configuration);

    // Bullet fills this list when a rigid body is added and leaves out bodies flagged static at
    // that moment. That is why ApplyType must set the flags before AddToWorld. Kinematic bodies
    // are in the list; trigger objects are not, since they are not rigid bodies.
    const btAlignedObjectArray<btRigidBody*>& MovingBodies() const { return m_nonStaticRigidBodies; }

    // Covers rigid bodies only. Trigger objects get new bounds from PlaceObjects when their body
    // is placed.
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
        }
    }

protected:
    // Bullet works out a kinematic body's velocity here, from the pose it last recorded and the
    // present one divided by the time step. A moved character capsule can push dynamic bodies
    // because of this.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }
};

/// Islands over the moving bodies only, numbered in the same order in both passes; each
/// element keeps its body's index in the world's object array, as Bullet's island building
/// expects.
class EngineIslandManager final : public btSimulationIslandManager {
public:
    // First pass of a step: gives every dynamic body a union-find element and lets Bullet join
    // those that touch.
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        const auto& bodies = static_cast<EngineDynamicsWorld*>(world)->MovingBodies();
        int index = 0;
        for (int i = 0; i < bodies.size(); ++i) {
            btRigidBody* body = bodies[i];
            // Kinematic bodies get no element, so two crates resting on one moving platform do not
            // become a single island through it. With a list of dynamic, kinematic, dynamic, the
            // two dynamic bodies get 0 and 1.
            if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
            body->setCompanionId(-1);
            body->setHitFraction(1.0f);
        }
        // The order matters: findUnions reads the island tags just written and joins elements that
        // must already exist, so the table is sized to the number of dynamic bodies first.
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    // Second pass, after the unions are complete. It has to count through the same list with the
    // same condition as updateActivationState, or an index would stand for a different body.
    void storeIslandActivationState(btCollisionWorld* world) override {
        const auto& bodies = static_cast<EngineDynamicsWorld*>(world)->MovingBodies();
        int index = 0;
        for (int i = 0; i < bodies.size(); ++i) {
            btRigidBody* body = bodies[i];
            if (!body->isStaticOrKinematicObject()) {
                body->setIslandTag(getUnionFind().find(index));
                // Bullet reuses the size field of an element as the index of its object once the
                // unions are done. The index must be that of the world's full object array, since
                // `index` counts dynamic bodies alone.
                getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
                body->setCompanionId(-1);
                ++index;
            } else {
                // Bodies that join no island carry the same pair of values that AddToWorld gives
                // them.
                body->setIslandTag(-1);
                body->setCompanionId(-2);
            }
        }
    }
};

EngineDynamicsWorld::EngineDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                         btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The base made a btSimulationIslandManager it owns; put ours in its place (the base still
    // owns it and frees it the same way).
    m_islandManager->~btSimulationIslandManager();
    // The destructor was called by hand just above, so this releases bare memory, and must pair
    // with Bullet's own aligned allocation.
    btAlignedFree(m_islandManager);
    // Allocated with btAlignedAlloc because the base class's destructor releases the manager with
    // btAlignedFree; a plain `new` would not match it.
    m_islandManager = new (btAlignedAlloc(sizeof(EngineIslandManager), 16)) EngineIslandManager();
}

/// Sort key of a shape: creation order of its body, then its index.
using ShapeKey = std::pair<uint64_t, uint32_t>;

// Checks everything Create takes on trust and logs the first problem. Mass, drag and velocity are
// checked for every body type, since mass and drag are stored and take effect if the body later
// becomes dynamic.
bool ValidBodyDesc(const BodyDesc& desc, const char* where) {
    Quaternion unused;
    if (!IsFinite(desc.position)) {
        Log::Warning(Text(where, ": refused a body whose position ", desc.position, " is not finite"));
        return false;
    }
    // The normalised value is thrown away here; Create normalises again when it stores the
    // rotation.
    if (!NormalisedRotation(desc.rotation, unused)) {
        Log::Warning(
            Text(where, ": refused a body whose rotation ", desc.rotation, " is not a usable rotation"));
        return false;
    }
    if (!IsFinite(desc.scale)) {
        Log::Warning(Text(where, ": refused a body whose scale ", desc.scale, " is not finite"));
        return false;
    }
    if (!ValidLayer(desc.layer)) {
        Log::Warning(Text(where, ": refused a body on layer ", desc.layer, "; layers are 0 to 31"));
        return false;
    }
    if (!std::isfinite(desc.mass) || desc.mass <= 0.0f) {
        Log::Warning(Text(where, ": refused a body whose mass is ", desc.mass, "; it must be above 0"));
        return false;
    }
    if (!std::isfinite(desc.drag) || desc.drag < 0.0f) {
        Log::Warning(Text(where, ": refused a body whose drag is ", desc.drag, "; it must be 0 or more"));
        return false;
    }
    if (!IsFinite(desc.velocity)) {
        Log::Warning(Text(where, ": refused a body whose velocity ", desc.velocity, " is not finite"));
        return false;
    }
    return ValidShapes(desc.shapes, where);
}

// Runs at creation and again on the complete settings after each capsule setter. A radius of 0 is
// refused although an ordinary capsule shape may have one, whereas a height of 0 is allowed and
// gives a sphere.
bool ValidCapsuleDesc(const CapsuleDesc& desc, const char* where) {
    Quaternion unused;
    std::string problem;
    if (!IsFinite(desc.position))
        problem = Text("its position ", desc.position, " is not finite");
    else if (!NormalisedRotation(desc.rotation, unused))
        problem = Text("its rotation ", desc.rotation, " is not a usable rotation");
    else if (!IsFinite(desc.center))
        problem = Text("its center ", desc.center, " is not finite");
    else if (!IsFinite(desc.scale))
        problem = Text("its scale ", desc.scale, " is not finite");
    else if (!std::isfinite(desc.radius) || desc.radius <= 0.0f)
        problem = Text("its radius is ", desc.radius, "; it must be above 0");
    else if (!std::isfinite(desc.height) || desc.height < 0.0f)
        problem = Text("its height is ", desc.height, "; it must be 0 or more");
    else if (!std::isfinite(desc.skinWidth) || desc.skinWidth < 0.0f)
        problem = Text("its skinWidth is ", desc.skinWidth, "; it must be 0 or more");
    else if (!std::isfinite(desc.stepOffset) || desc.stepOffset < 0.0f)
        problem = Text("its stepOffset is ", desc.stepOffset, "; it must be 0 or more");
    else if (!std::isfinite(desc.slopeLimit) || desc.slopeLimit < 0.0f || desc.slopeLimit > 90.0f)
        problem = Text("its slopeLimit is ", desc.slopeLimit, "; it must be 0 to 90 degrees");
    else if (!ValidLayer(desc.layer))
        problem = Text("its layer is ", desc.layer, "; layers are 0 to 31");
    // The chain above stops at the first problem, so one warning names one cause.
    if (problem.empty()) return true;
    Log::Warning(Text(where, ": refused a capsule: ", problem));
    return false;
}

/// Normalises a query direction; false (no hit, nothing logged) for a zero direction.
bool UnitDirection(const Vector3& direction, Vector3& unit) {
    const float length = direction.magnitude();
    // Written as a negated `>` so that a NaN length is refused too.
    if (!(length > 1e-12f)) return false;
    unit = direction / length;
    return true;
}

/// Checks a query's input and turns its maxDistance into a reach: +infinity (the engine's "no
/// limit") reaches kUnlimitedReach; NaN, −infinity and negative distances are refused.
bool QueryReach(const char* where, bool finite, float maxDistance, float& reach) {
    // `finite` is the caller's verdict on its own vectors. The distance is tested apart from it
    // because +infinity is a legal distance and a plain finiteness test would refuse it.
    if (!finite || std::isnan(maxDistance) || maxDistance == -INFINITY) {
        Log::Warning(Text(where, ": refused non-finite input; reporting no hit"));
        return false;
    }
    if (maxDistance < 0.0f) {
        Log::Warning(Text(where, ": refused a negative distance (", maxDistance, "); reporting no hit"));
        return false;
    }
    // Finite distances beyond the limit are shortened as well: 5e6 becomes 1e6. A distance of 0
    // passes and gives a reach of 0.
    reach = std::min(maxDistance, kUnlimitedReach);
    return true;
}

// Exact comparison of every field, including those the type does not use and `userData`. Changing
// only `userData` therefore counts as a change and makes SetShapes rebuild the body.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.center.x == b.center.x && a.center.y == b.center.y &&
           a.center.z == b.center.z && a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction &&
           a.isTrigger == b.isTrigger && a.userData == b.userData;
}

}  // namespace

// The three factories fill only the fields their type needs and leave the others at their
// defaults. They check nothing; bad values are refused when the shape is handed to CreateBody or
// SetShapes. The centre is in the body's frame, before scale.
ShapeDesc ShapeDesc::Box(const Vector3& center, const Vector3& size, bool isTrigger, uint64_t userData) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.center = center;
    d.size = size;
    d.isTrigger = isTrigger;
    d.userData = userData;
    return d;
}

// The radius is unscaled; LocalGeometry multiplies it by the largest axis of the body's scale.
ShapeDesc ShapeDesc::Sphere(const Vector3& center, float radius, bool isTrigger, uint64_t userData) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.center = center;
    d.radius = radius;
    d.isTrigger = isTrigger;
    d.userData = userData;
    return d;
}

// `height` is the total height with both round ends, and `direction` the axis it runs along: 0 for
// x, 1 for y, 2 for z.
ShapeDesc ShapeDesc::Capsule(const Vector3& center, float radius, float height, int direction, bool isTrigger,
                             uint64_t userData) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    d.isTrigger = isTrigger;
    d.userData = userData;
    return d;
}

// ---- the world's state ------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // One shape of a body, solid or trigger. Its index in Body::shapes is the shape index that
    // hits and events report.
    struct Shape {
        // As given, before scale. SetScale rebuilds from it, so repeated scale changes do not pile
        // up on each other.
        ShapeDesc desc;
        /// Scaled geometry; its position is the centre in the body's frame.
        PlacedShape geometry;
        // Referred to by raw pointer from the compound (solid) or from `triggerObject` (trigger),
        // so it must outlive both. It is declared before `triggerObject` and therefore destroyed
        // after it.
        std::unique_ptr<btCollisionShape> bullet;
        /// Trigger shapes are objects of their own (Bullet has no per-child trigger flag).
        std::unique_ptr<btCollisionObject> triggerObject;
    };

    // What a body has in addition when it is a character capsule.
    struct Character {
        // Sizes and movement limits, unscaled. Its position, rotation and scale are those at
        // creation; the current ones are in Body, and nothing writes them back here.
        CapsuleDesc desc;
        // Result of the last MoveCapsule, and an input to the next one.
        bool grounded = false;
        CollisionFlags lastFlags = CollisionFlags::None;
        // The distance really moved, after contacts, as opposed to the displacement that was asked
        // for.
        Vector3 lastDisplacement;
    };

    // One slot. The poses and settings here are the engine's truth and the Bullet objects follow
    // them. A slot is reused after its body is destroyed, with a new generation and serial.
    struct Body {
        // Starts at 1, because an id with generation 0 is a null id.
        uint32_t generation = 1;
        bool alive = false;
        // Creation number, not reused. Ordering goes by this and not by slot, since a reused low
        // slot can hold a young body.
        uint64_t serial = 0;
        BodyType type = BodyType::Static;
        // What the caller asked for. `inWorld` tells whether Bullet holds the objects right now;
        // the two differ for a moment while a body is being rebuilt.
        bool enabled = true;
        bool inWorld = false;
        int layer = 0;
        uint64_t userData = 0;
        // The body's origin, not the capsule's centre for a character.
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1.0f, 1.0f, 1.0f};
        // Mass, drag and the two switches below are kept for every type but act on a dynamic body
        // alone, so a body made static and then dynamic again gets its old values back.
        float mass = 1.0f;
        float drag = 0.0f;
        bool useGravity = true;
        bool freezeRotation = false;
        /// Linear velocity before the current step (for collision reports).
        Vector3 preStepVelocity;
        // Raw pointers lead from the compound and the trigger objects to the Bullet shapes in
        // here, so the list is replaced as a whole by BuildShapes and not edited in place.
        std::vector<Shape> shapes;
        /// Shape index of each child of `compound`.
        std::vector<uint32_t> solidShapes;
        // Declared after the shapes they point at, so they are destroyed first.
        std::unique_ptr<btCompoundShape> compound;
        // Exists for every live body, even one without solid shapes, whose compound is then empty.
        std::unique_ptr<btRigidBody> rigid;
        // Not null exactly for character capsules. Such a body is kinematic and has one solid
        // shape, at index 0.
        std::unique_ptr<Character> character;
    };

    // One trigger overlap in one step. It carries complete references and not just keys, so that
    // an Exit can still be reported when one of the bodies has been destroyed in between.
    struct TriggerRecord {
        ShapeKey trigger;
        ShapeKey other;
        ShapeRef triggerRef;
        ShapeRef otherRef;
        // A tuple of references into this record, for comparing on the spot; it must not be kept
        // longer than the record.
        auto Key() const { return std::tie(trigger, other); }
    };

    // One touching shape pair in one step, seen from the body that reports it.
    struct ContactRecord {
        ShapeKey self;
        ShapeKey other;
        CollisionEvent event;
        // Bullet's signed gap, negative when the shapes penetrate. It serves to pick the deepest
        // point of a pair.
        float distance = 0.0f;
        auto Key() const { return std::tie(self, other); }
    };

    /// Decides which pairs Bullet's broadphase keeps: never two shapes of one body, never two
    /// static bodies, only layers that collide; trigger pairs (for the reports) and pairs with
    /// a dynamic body (for the simulation).
    struct PairFilter final : btOverlapFilterCallback {
        // Set before the filter is installed and used without a check, so the filter must not be
        // handed to Bullet earlier.
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
            const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
            const int s0 = o0->getUserIndex();
            const int s1 = o1->getUserIndex();
            // The user index is the slot, so equal indices mean the solid compound and the
            // triggers of one body.
            if (s0 == s1) return false;
            const Body& b0 = impl->bodies[static_cast<size_t>(s0)];
            const Body& b1 = impl->bodies[static_cast<size_t>(s1)];
            if (b0.type == BodyType::Static && b1.type == BodyType::Static) return false;
            // Bullet asks this when it creates a pair, and remembers the pair afterwards. After a
            // layer or mask change the proxies have to be renewed before the answer can change.
            if (!impl->LayersCollide(b0.layer, b1.layer)) return false;
            const bool trigger0 = o0->getUserIndex2() != kSolidRole;
            const bool trigger1 = o1->getUserIndex2() != kSolidRole;
            // A body with trigger shapes alone still has a rigid object, but with an empty
            // compound that can touch nothing.
            if (!trigger0 && !b0.solidShapes.size()) return false;
            if (!trigger1 && !b1.solidShapes.size()) return false;
            if (trigger0 || trigger1) return true;
            // Solid pairs between kinematic bodies, or a kinematic and a static one, are dropped.
            // A character meets walls and other characters through the sweeps of MoveCapsule, not
            // through pairs kept here.
            return b0.type == BodyType::Dynamic || b1.type == BodyType::Dynamic;
        }
    };

    /// Trigger pairs stay in the broadphase for the reports but never reach Bullet's narrow
    /// phase: their overlap is tested exactly after the step.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            if (a->getUserIndex2() != kSolidRole || b->getUserIndex2() != kSolidRole) return false;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    class WorldMover;

    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
    // they are created before it and, by the order of the members, destroyed after it.
    Impl() {
        configuration = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<Dispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<EngineDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
        // Bullet copies this to each dynamic body when it is added, unless the body's flag says
        // otherwise; see ApplyDynamics.
        world->setGravity(btVector3(0.0f, kGravity, 0.0f));
        // Only moved objects get new bounds (see EngineDynamicsWorld).
        world->setForceUpdateAllAabbs(false);
        // The filter stores this address, so an Impl has to stay where it is; PhysicsWorld holds
        // it on the heap.
        filter.impl = this;
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // At the start every layer collides with every layer.
        std::fill(std::begin(layerMasks), std::end(layerMasks), kAllPhysicsLayers);
    }

    // `bodies` is declared after `world` and so is destroyed first. Taking the objects out here
    // keeps the world from walking over freed objects when its own destructor runs.
    ~Impl() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (bodies[i].inWorld) RemoveFromWorld(static_cast<uint32_t>(i));
        }
    }

    // ---- ids -----------------------------------------------------------------------------------

    bool Live(BodyId id) const {
        // The index is tested before it is used. Destroying a body raises the generation of its
        // slot, so if slot 3 goes from generation 1 to 2, the id (3, 1) no longer matches even
        // when a new body lives there.
        return id.generation != 0 && id.index < bodies.size() && bodies[id.index].alive &&
               bodies[id.index].generation == id.generation;
    }

    /// The slot of a live id, or −1 after logging why the call is refused.
    int Resolve(BodyId id, const char* where) const {
        // Callers test for a negative result. Queries for validity that should stay silent use
        // Live.
        if (Live(id)) return static_cast<int>(id.index);
        if (id.IsNull())
            Log::Warning(Text(where, ": refused a null body id"));
        else
            Log::Warning(Text(where, ": refused stale body id (index ", id.index, ", generation ",
                              id.generation, "); the body was destroyed"));
        return -1;
    }

    // Reads the present generation, so it is meant for a slot that holds a live body.
    BodyId IdOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }

    // Copies both user data values, so the reference remains readable after the body is gone. The
    // shape index must be valid.
    ShapeRef RefOf(uint32_t slot, uint32_t shapeIndex) const {
        const Body& b = bodies[slot];
        return {IdOf(slot), shapeIndex, b.shapes[shapeIndex].desc.userData, b.userData};
    }

    // The key that gives sorting a creation order, whatever slots the bodies landed in.
    ShapeKey KeyOf(uint32_t slot, uint32_t shapeIndex) const { return {bodies[slot].serial, shapeIndex}; }

    // ---- layers --------------------------------------------------------------------------------

    bool LayersCollide(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // ---- placement -----------------------------------------------------------------------------

    static Vector3 CharacterOffset(const Body& b) {
        // From the body's origin to the capsule's centre in world space. The body's rotation and
        // scale move the centre although the capsule itself stays upright. Valid only for a body
        // with `character` set.
        return b.rotation * (b.character->desc.center * b.scale);
    }

    /// The frame of the body's Bullet objects. A character capsule's frame sits at the capsule's
    /// centre and never turns: the capsule stands upright whatever the body's rotation.
    static btTransform Frame(const Body& b) {
        if (b.character)
            return btTransform(btQuaternion::getIdentity(), ToBt(b.position + CharacterOffset(b)));
        return btTransform(ToBt(b.rotation), ToBt(b.position));
    }

    // A shape's exact geometry in world space, computed from the Body and not from Bullet's
    // transforms. Queries thus see a new position as soon as it is stored.
    static PlacedShape WorldShape(const Body& b, uint32_t shapeIndex) {
        // A copy; the stored geometry stays in the body's frame.
        PlacedShape g = b.shapes[shapeIndex].geometry;
        if (b.character) {
            g.position = b.position + CharacterOffset(b);
            g.rotation = Quaternion::identity();
        } else {
            g.position = b.position + b.rotation * g.position;
            g.rotation = b.rotation;
        }
        return g;
    }

    // A translation alone, because shapes have no rotation of their own. The direction of a
    // capsule is part of its Bullet shape.
    static btTransform ShapeOffset(const Shape& shape) {
        return btTransform(btQuaternion::getIdentity(), ToBt(shape.geometry.position));
    }

    /// Puts the Bullet objects where the body is. `teleport` also resets Bullet's notion of where
    /// the body was, so a kinematic body gets no velocity from the jump.
    void PlaceObjects(Body& b, bool teleport) {
        // Must run after every change to position, rotation or scale, since nothing else brings
        // the Bullet objects and their broadphase bounds up to date.
        const btTransform frame = Frame(b);
        b.rigid->setWorldTransform(frame);
        // This is the pose saveKinematicState measures from. When it is left alone, several moves
        // between two steps add up into one velocity.
        if (teleport) b.rigid->setInterpolationWorldTransform(frame);
        for (Shape& shape : b.shapes) {
            if (!shape.triggerObject) continue;
            // Trigger objects are separate from the rigid body, so each is carried along by hand
            // with its own offset.
            const btTransform t = frame * ShapeOffset(shape);
            shape.triggerObject->setWorldTransform(t);
            shape.triggerObject->setInterpolationWorldTransform(t);
        }
        // Outside the world an object has no broadphase entry to update; AddToWorld does it then.
        if (b.inWorld) UpdateBounds(b);
    }

    // With automatic updates of all bounds switched off, this is what keeps static bodies and
    // triggers where queries can find them.
    void UpdateBounds(Body& b) {
        world->updateSingleAabb(b.rigid.get());
        for (Shape& shape : b.shapes) {
            if (shape.triggerObject) world->updateSingleAabb(shape.triggerObject.get());
        }
    }

    // ---- building ------------------------------------------------------------------------------

    void BuildShapes(uint32_t slot, const std::vector<ShapeDesc>& descs) {
        // Builds the shapes, their Bullet twins and the compound on the side, then swaps them in.
        // The body must be out of the world, and `character` must already be set because it
        // chooses the geometry.
        Body& b = bodies[slot];
        std::vector<Shape> shapes;
        shapes.reserve(descs.size());
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(descs.size()));
        std::vector<uint32_t> solid;
        for (size_t i = 0; i < descs.size(); ++i) {
            Shape shape;
            shape.desc = descs[i];
            // A character's size comes from its settings and the body's current scale; the
            // description is kept only for its trigger flag and user data.
            shape.geometry = b.character ? CharacterGeometry(b.character->desc, b.scale)
                                         : LocalGeometry(descs[i], b.scale);
            shape.bullet = MakeBulletShape(shape.geometry);
            if (descs[i].isTrigger) {
                shape.triggerObject = std::make_unique<btCollisionObject>();
                shape.triggerObject->setCollisionShape(shape.bullet.get());
                shape.triggerObject->setUserIndex(static_cast<int>(slot));
                // Doubles as the mark of a trigger: any value other than kSolidRole is the index
                // of the trigger's shape.
                shape.triggerObject->setUserIndex2(static_cast<int>(i));
            } else {
                compound->addChildShape(ShapeOffset(shape), shape.bullet.get());
                // Child numbers skip the triggers. With the shapes solid, trigger, solid the list
                // is 0, 2, so child 1 of the compound is shape 2.
                solid.push_back(static_cast<uint32_t>(i));
            }
            // Moving the Shape does not move the Bullet objects behind its pointers, so the
            // addresses given out above stay good.
            shapes.push_back(std::move(shape));
        }
        // Null during Create, where CreateRigid passes the compound itself.
        if (b.rigid) b.rigid->setCollisionShape(compound.get());
        // The old compound and shapes go only after nothing points at them any more.
        b.compound = std::move(compound);
        // Old trigger objects die here, which is why Rebuild takes them out of the world
        // beforehand.
        b.shapes = std::move(shapes);
        b.solidShapes = std::move(solid);
    }

    // Needs the compound from BuildShapes. The body starts without mass and without a motion
    // state; ApplyType gives it its real properties, and poses are set directly by PlaceObjects.
    void CreateRigid(uint32_t slot) {
        Body& b = bodies[slot];
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get(), btVector3(0, 0, 0));
        b.rigid = std::make_unique<btRigidBody>(info);
        // The way back from any Bullet object to its Body. A slot number survives growth of
        // `bodies`, which a pointer to the Body would not.
        b.rigid->setUserIndex(static_cast<int>(slot));
        b.rigid->setUserIndex2(kSolidRole);
    }

    /// Sets Bullet's flags, mass and gravity for the body's type. The body must be out of the world.
    void ApplyType(Body& b) {
        btRigidBody& rigid = *b.rigid;
        const btVector3 zero(0, 0, 0);
        if (b.type == BodyType::Dynamic) {
            btVector3 inertia(0, 0, 0);
            // Without solid shapes there is nothing to compute from, and the inertia stays zero.
            // Bullet then uses an inverse inertia of zero, so such a body falls but does not start
            // to spin.
            if (!b.solidShapes.empty()) b.compound->calculateLocalInertia(b.mass, inertia);
            rigid.setMassProps(b.mass, inertia);
        } else {
            // A mass of zero is how Bullet knows a body that forces cannot move.
            rigid.setMassProps(0.0f, zero);
        }
        // Comes after setMassProps, which switches the static flag by itself when the mass is
        // zero. A kinematic body would keep that flag if the flags were written first.
        int flags = rigid.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A body made of triggers alone must not push anything.
        if (b.solidShapes.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rigid.setCollisionFlags(flags);
        rigid.updateInertiaTensor();
        // A body that used to be dynamic must not carry its last velocity into a type that is not
        // simulated.
        if (b.type != BodyType::Dynamic) {
            rigid.setLinearVelocity(zero);
            rigid.setAngularVelocity(zero);
        }
        ApplyDynamics(b);
        // Triggers of a dynamic body are flagged kinematic as well: the engine moves them after
        // the step, not the solver.
        const int triggerFlags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 (b.type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                             : btCollisionObject::CF_KINEMATIC_OBJECT);
        for (Shape& shape : b.shapes) {
            if (shape.triggerObject) shape.triggerObject->setCollisionFlags(triggerFlags);
        }
    }

    // Pushes gravity, rotation lock and damping to Bullet. For other types it does nothing; the
    // settings wait in the Body until ApplyType runs for a dynamic one.
    void ApplyDynamics(Body& b) {
        btRigidBody& rigid = *b.rigid;
        if (b.type != BodyType::Dynamic) return;
        if (b.useGravity) {
            // This flag decides whether Bullet overwrites the body's gravity with the world's when
            // the body is added. Setting the gravity alone would be undone by the next AddToWorld.
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0.0f, kGravity, 0.0f));
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
        // The factor scales what impulses do to the spin; 0 means they cannot turn the body.
        rigid.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
        // The factor affects new impulses only, so spin that is already there has to be cleared
        // separately.
        if (b.freezeRotation) rigid.setAngularVelocity(btVector3(0, 0, 0));
        // Linear damping stays 0 because Step applies `drag` itself; setting it here too would
        // slow the body twice.
        rigid.setDamping(0.0f, kAngularDamping);
    }

    // Requires a body that is not in the world and has been through ApplyType, since Bullet sorts
    // it into its lists by the flags it has now.
    void AddToWorld(uint32_t slot) {
        Body& b = bodies[slot];
        // The pair filter decides everything; the group and mask are not used.
        world->addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Static objects never move by themselves; everything else is kept awake so that it is
        // simulated and reported every step.
        const int state = b.type == BodyType::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
        // Forced, because the ordinary setter refuses to leave DISABLE_DEACTIVATION, the state of
        // a body that was moving before it became static.
        b.rigid->forceActivationState(state);
        // Objects that never join an island carry the tags Bullet gives them; the island
        // manager only visits moving bodies.
        b.rigid->setIslandTag(-1);
        b.rigid->setCompanionId(-2);
        for (Shape& shape : b.shapes) {
            if (!shape.triggerObject) continue;
            world->addCollisionObject(shape.triggerObject.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
            shape.triggerObject->forceActivationState(state);
            shape.triggerObject->setIslandTag(-1);
            shape.triggerObject->setCompanionId(-2);
        }
        // Set before the next two calls; UpdateMovingList reads it to decide whether the slot
        // belongs in the list.
        b.inWorld = true;
        UpdateBounds(b);
        UpdateMovingList(slot);
    }

    // Leaves the overlaps and contacts of the last step alone. A body that is gone at the next
    // Step is then missing from the new list, and that is what produces its Exit events.
    void RemoveFromWorld(uint32_t slot) {
        Body& b = bodies[slot];
        world->removeRigidBody(b.rigid.get());
        for (Shape& shape : b.shapes) {
            if (shape.triggerObject) world->removeCollisionObject(shape.triggerObject.get());
        }
        b.inWorld = false;
        UpdateMovingList(slot);
    }

    /// Rebuilds a body's Bullet objects after its shapes, scale or type changed.
    void Rebuild(uint32_t slot, const std::vector<ShapeDesc>& descs) {
        // Remembered so that a disabled body is rebuilt without being switched on. Overlap records
        // go by serial and shape index, so an overlap that outlasts the rebuild is reported as
        // Stay and not as Exit and Enter.
        const bool wasInWorld = bodies[slot].inWorld;
        if (wasInWorld) RemoveFromWorld(slot);
        // Read before anything is rebuilt and given back below to a dynamic body, which thus keeps
        // moving through a change of shape or scale.
        const btVector3 velocity = bodies[slot].rigid->getLinearVelocity();
        BuildShapes(slot, descs);
        Body& b = bodies[slot];
        ApplyType(b);
        if (b.type == BodyType::Dynamic) b.rigid->setLinearVelocity(velocity);
        // Needed even if the body did not move: the new trigger objects have no pose yet, and a
        // character's centre depends on its settings and scale.
        PlaceObjects(b, true);
        if (wasInWorld) AddToWorld(slot);
    }

    /// Keeps `movingSlots` (enabled non-static bodies, in creation order) up to date.
    void UpdateMovingList(uint32_t slot) {
        // Erasing first makes the call repeatable; a slot cannot be listed twice.
        std::erase(movingSlots, slot);
        const Body& b = bodies[slot];
        if (!b.inWorld || b.type == BodyType::Static) return;
        // Sorted by serial, not by slot. If slot 0 was reused for serial 5 and slot 1 holds serial
        // 2, the list reads 1, 0.
        const auto at =
            std::lower_bound(movingSlots.begin(), movingSlots.end(), slot,
                             [this](uint32_t a, uint32_t s) { return bodies[a].serial < bodies[s].serial; });
        movingSlots.insert(at, slot);
    }

    // Takes the most recently freed slot first. Otherwise `bodies` grows, which may move every
    // Body, so no reference to one may be held across this call.
    uint32_t AllocateSlot() {
        if (!freeSlots.empty()) {
            const uint32_t slot = freeSlots.back();
            freeSlots.pop_back();
            return slot;
        }
        bodies.emplace_back();
        return static_cast<uint32_t>(bodies.size() - 1);
    }

    // Trusts its input: CreateBody and CreateCapsuleCharacter have checked it.
    BodyId Create(const BodyDesc& desc, std::unique_ptr<Character> character,
                  const std::vector<ShapeDesc>& shapes) {
        const uint32_t slot = AllocateSlot();
        Body& b = bodies[slot];
        b.alive = true;
        b.serial = nextSerial++;
        b.type = desc.type;
        b.enabled = desc.enabled;
        b.layer = desc.layer;
        b.userData = desc.userData;
        b.position = desc.position;
        // The result is ignored because validation has already accepted this rotation.
        NormalisedRotation(desc.rotation, b.rotation);
        b.scale = desc.scale;
        b.mass = desc.mass;
        b.drag = desc.drag;
        b.useGravity = desc.useGravity;
        b.freezeRotation = desc.freezeRotation;
        // Must be in place before BuildShapes and PlaceObjects, which both treat a character
        // differently.
        b.character = std::move(character);
        BuildShapes(slot, shapes);
        CreateRigid(slot);
        ApplyType(b);
        // After ApplyType, so that the mass and flags of a dynamic body are settled when it gets
        // its starting velocity.
        if (b.type == BodyType::Dynamic) b.rigid->setLinearVelocity(ToBt(desc.velocity));
        PlaceObjects(b, true);
        // A disabled body is complete but invisible to steps and queries until SetEnabled adds it.
        if (b.enabled) AddToWorld(slot);
        return IdOf(slot);
    }

    // Frees the body's Bullet objects at once, so they have to leave the world first.
    void Destroy(uint32_t slot) {
        if (bodies[slot].inWorld) RemoveFromWorld(slot);
        const uint32_t generation = bodies[slot].generation;
        bodies[slot] = Body{};
        // Ids of the old body stop matching. When the counter wraps from its largest value to 0 it
        // becomes 1, because 0 marks a null id.
        bodies[slot].generation = generation + 1 == 0 ? 1 : generation + 1;
        freeSlots.push_back(slot);
    }

    // The unscaled descriptions, copied so that Rebuild can replace the shapes they came from.
    std::vector<ShapeDesc> ShapeDescs(const Body& b) const {
        std::vector<ShapeDesc> descs;
        descs.reserve(b.shapes.size());
        for (const Shape& shape : b.shapes) descs.push_back(shape.desc);
        return descs;
    }

    // ---- broadphase walks ------------------------------------------------------------------------

    /// Bullet's broadphase trees grow by one insertion at a time (loading a level, statics moving
    /// to the fixed tree during the first steps) and are only tuned a little each step, which
    /// leaves a freshly loaded level with deep, lopsided trees. Rebuilt whole once their size has
    /// changed by an eighth since the last rebuild, they stay balanced: O(log n) walks.
    void Rebalance() const {
        // Runs at the start of each tree walk and once per step. It is const because queries are;
        // the remembered counts are mutable.
        const int leaves0 = broadphase->m_sets[0].m_leaves;
        const int leaves1 = broadphase->m_sets[1].m_leaves;
        const auto changed = [](int now, int then) {
            // Counts must differ by more than the larger of 64 and an eighth. From 1000 leaves
            // that takes 126 changes (1000 / 8 = 125); from 200 it takes 65, as 200 / 8 is only
            // 25.
            return std::abs(now - then) > std::max(kRebalanceMinChange, then / 8);
        };
        // Either tree alone is enough to trigger it, and both are then rebuilt and recorded
        // together.
        if (!changed(leaves0, balancedLeaves[0]) && !changed(leaves1, balancedLeaves[1])) return;
        broadphase->optimize();
        balancedLeaves[0] = leaves0;
        balancedLeaves[1] = leaves1;
    }

    /// Calls `visit(object)` for every object whose bounds the box [boundsMin, boundsMax], swept
    /// from `from` to `to`, may touch. The bounds are relative to the moving point.
    template <typename Visit>
    void ForEachAlong(const Vector3& from, const Vector3& to, const Vector3& boundsMin,
                      const Vector3& boundsMax, Visit&& visit) const {
        // Bullet's ray walk reads the inverse direction, the signs and the length from this
        // object, so all three must be filled in before rayTest.
        struct Callback final : btBroadphaseRayCallback {
            Visit& visitor;
            Callback(Visit& v, const btVector3& start, const btVector3& end) : visitor(v) {
                btVector3 direction = end - start;
                const float length = direction.length();
                // A path of length 0 gets a zero direction in place of a division by zero; the
                // walk then tests the starting place alone.
                direction = length > 0.0f ? direction / length : btVector3(0, 0, 0);
                for (int i = 0; i < 3; ++i) {
                    // An axis the path does not move along gets a very large number in place of 1
                    // / 0. A path from (0, 0, 0) to (0, 0, 4) has direction (0, 0, 1), an inverse
                    // of (large, large, 1) and a length of 4.
                    m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
                    m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
                }
                // The direction has length 1, so the ray parameter is a distance and ends at the
                // path's length.
                m_lambda_max = length;
            }
            bool process(const btBroadphaseProxy* proxy) override {
                visitor(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                // Going on after each object is deliberate: objects arrive in tree order, so a
                // nearer one may still follow.
                return true;
            }
        };
        Rebalance();
        const btVector3 start = ToBt(from);
        const btVector3 end = ToBt(to);
        Callback callback(visit, start, end);
        // Passing the box's bounds widens the ray into a swept box. For a plain ray both are zero.
        broadphase->rayTest(start, end, callback, ToBt(boundsMin), ToBt(boundsMax));
    }

    /// Calls `visit(object)` for every object whose bounds overlap the box. Walks Bullet's two
    /// trees itself, with a stack kept between calls: the broadphase's own box test allocates a
    /// fresh one each time.
    template <typename Visit>
    void ForEachInBox(const Vector3& min, const Vector3& max, Visit&& visit) const {
        // Each leaf of a tree stores a broadphase proxy, and the proxy leads to the collision
        // object.
        struct Collector final : btDbvt::ICollide {
            Visit& visitor;
            explicit Collector(Visit& v) : visitor(v) {}
            void Process(const btDbvtNode* leaf) override {
                const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
                visitor(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }
        };
        Rebalance();
        Collector collector(visit);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
        // Bullet keeps moving and settled objects in two trees, and an object is in one of them,
        // so both are walked.
        for (const btDbvt& tree : broadphase->m_sets) {
            tree.collideTVNoStackAlloc(tree.m_root, bounds, boxStack, collector);
        }
    }

    /// Calls `visit(slot, shapeIndex)` for each shape of `object` that a query with this mask and
    /// trigger choice sees, skipping the body in slot `exclude`.
    template <typename Visit>
    void ForEachShape(const btCollisionObject* object, uint32_t layerMask, QueryTriggers triggers,
                      int exclude, Visit&& visit) const {
        // An `exclude` of -1 skips nobody, since slots start at 0.
        const int slot = object->getUserIndex();
        if (slot == exclude) return;
        const Body& b = bodies[static_cast<size_t>(slot)];
        if (((layerMask >> b.layer) & 1u) == 0) return;
        const int role = object->getUserIndex2();
        if (role != kSolidRole) {
            // Any choice other than Collide leaves triggers out.
            if (triggers == QueryTriggers::Collide)
                visit(static_cast<uint32_t>(slot), static_cast<uint32_t>(role));
            return;
        }
        // The bounds belong to the whole compound, so every solid shape is handed on and the
        // caller's exact test decides which ones are really met.
        for (uint32_t index : b.solidShapes) visit(static_cast<uint32_t>(slot), index);
    }

    // A hit while it is being compared with others. ToHit turns the winner into the public form.
    struct Candidate {
        GeomHit hit;
        uint32_t slot = 0;
        uint32_t shape = 0;
        uint64_t serial = 0;
        bool found = false;
        // Ties go to the body created first, then to the lower shape index. With two hits at 2.0
        // and serials 3 and 7 the first wins, so the answer does not depend on the order in which
        // the trees were walked.
        bool Beats(const Candidate& other) const {
            if (!other.found) return true;
            return std::tie(hit.distance, serial, shape) <
                   std::tie(other.hit.distance, other.serial, other.shape);
        }
    };

    // Looks up ids and user data now, so it must be called before any body changes.
    PhysicsHit ToHit(const Candidate& c) const {
        PhysicsHit hit;
        hit.point = c.hit.point;
        hit.normal = c.hit.normal;
        hit.distance = c.hit.distance;
        hit.body = IdOf(c.slot);
        hit.shapeIndex = c.shape;
        hit.shapeUserData = bodies[c.slot].shapes[c.shape].desc.userData;
        hit.bodyUserData = bodies[c.slot].userData;
        return hit;
    }

    /// Runs `test(target, hit)` on every shape along the path and keeps the nearest hit, or all
    /// of them (nearest first) when `all` is given.
    template <typename Test>
    bool Along(const Vector3& from, const Vector3& direction, float maxDistance, const Vector3& boundsMin,
               const Vector3& boundsMax, uint32_t layerMask, QueryTriggers triggers, int exclude, Test&& test,
               Candidate& best, std::vector<Candidate>* all) const {
        // The common part of rays and sweeps. `best` must come in with `found` false, as a fresh
        // Candidate does; when `all` is given, `best` is left as it was.
        ForEachAlong(
            from, from + direction * maxDistance, boundsMin, boundsMax, [&](const btCollisionObject* object) {
                ForEachShape(object, layerMask, triggers, exclude, [&](uint32_t slot, uint32_t shapeIndex) {
                    Candidate c;
                    // The broadphase speaks only for bounds. A shape whose box is crossed but
                    // which is itself missed drops out here.
                    if (!test(WorldShape(bodies[slot], shapeIndex), c.hit)) return;
                    c.slot = slot;
                    c.shape = shapeIndex;
                    c.serial = bodies[slot].serial;
                    c.found = true;
                    if (all)
                        all->push_back(c);
                    else if (c.Beats(best))
                        best = c;
                });
            });
        if (all) {
            // Uses the same order as the nearest-hit case, so the first entry is the one a single
            // query would return.
            std::sort(all->begin(), all->end(),
                      [](const Candidate& a, const Candidate& b) { return a.Beats(b); });
            return !all->empty();
        }
        return best.found;
    }

    // `direction` must have length 1, because distances are measured along it. The empty bounds
    // passed below make the path a bare line.
    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers, int exclude, Candidate& best, std::vector<Candidate>* all) const {
        const auto test = [&](const PlacedShape& target, GeomHit& hit) {
            return physics_internal::RayShape(target, origin, direction, maxDistance, hit);
        };
        return Along(origin, direction, maxDistance, {}, {}, layerMask, triggers, exclude, test, best, all);
    }

    bool Sweep(const PlacedShape& moving, const Vector3& direction, float maxDistance, uint32_t layerMask,
               QueryTriggers triggers, int exclude, Candidate& best, std::vector<Candidate>* all) const {
        Vector3 min, max;
        // Along wants bounds relative to the moving point, so the shape's position is subtracted
        // when they are passed on.
        physics_internal::ShapeBounds(moving, min, max);
        // Only a Hit counts. A target the shape already overlaps at its start gives another
        // outcome and is not reported.
        const auto test = [&](const PlacedShape& target, GeomHit& hit) {
            return physics_internal::SweepShape(moving, direction, maxDistance, target, hit) ==
                   SweepOutcome::Hit;
        };
        return Along(moving.position, direction, maxDistance, min - moving.position, max - moving.position,
                     layerMask, triggers, exclude, test, best, all);
    }

    /// Shapes overlapping `probe` (touching counts), in creation order.
    template <typename Visit>
    void Overlapping(const PlacedShape& probe, uint32_t layerMask, QueryTriggers triggers, int exclude,
                     Visit&& visit) const {
        // The shape's box finds the candidates; the signed distance then decides.
        Vector3 min, max;
        physics_internal::ShapeBounds(probe, min, max);
        ForEachInBox(min, max, [&](const btCollisionObject* object) {
            ForEachShape(object, layerMask, triggers, exclude, [&](uint32_t slot, uint32_t shapeIndex) {
                Vector3 normal, point;
                const float distance = physics_internal::SignedDistance(
                    probe, WorldShape(bodies[slot], shapeIndex), normal, point);
                // A distance of 0 is touching, a negative one is the depth of penetration.
                if (distance <= 0.0f) visit(slot, shapeIndex, distance, normal);
            });
        });
    }

    // ---- reports ---------------------------------------------------------------------------------

    void ConsiderTrigger(const btCollisionObject* triggerObject, const btCollisionObject* otherObject) {
        // Tests one trigger shape against the other object and records every overlapping shape of
        // it.
        const auto triggerSlot = static_cast<uint32_t>(triggerObject->getUserIndex());
        const auto otherSlot = static_cast<uint32_t>(otherObject->getUserIndex());
        const auto triggerShape = static_cast<uint32_t>(triggerObject->getUserIndex2());
        const Body& triggerBody = bodies[triggerSlot];
        const Body& otherBody = bodies[otherSlot];
        // The other side has to be able to move. For a static trigger and a moving one, the static
        // trigger reports and the call with the roles swapped ends here; a moving trigger against
        // a static wall reports nothing.
        if (otherBody.type == BodyType::Static) return;
        const int otherRole = otherObject->getUserIndex2();
        if (otherRole != kSolidRole && triggerBody.type != BodyType::Static &&
            KeyOf(otherSlot, static_cast<uint32_t>(otherRole)) < KeyOf(triggerSlot, triggerShape))
            return;  // Two triggers on moving bodies report once, from the one created first.
        // World geometry taken after the step, so reports match the positions that callers read.
        const PlacedShape volume = WorldShape(triggerBody, triggerShape);
        const auto test = [&](uint32_t otherShape) {
            Vector3 normal, point;
            if (physics_internal::SignedDistance(volume, WorldShape(otherBody, otherShape), normal, point) >
                0.0f)
                return;
            currentOverlaps.push_back({KeyOf(triggerSlot, triggerShape), KeyOf(otherSlot, otherShape),
                                       RefOf(triggerSlot, triggerShape), RefOf(otherSlot, otherShape)});
        };
        if (otherRole != kSolidRole)
            test(static_cast<uint32_t>(otherRole));
        else
            for (uint32_t index : otherBody.solidShapes) test(index);
    }

    // Runs over Bullet's pairs as they are after the step and appends to `triggerEvents`, which
    // Step has emptied.
    void CollectTriggerEvents() {
        currentOverlaps.clear();
        const btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            // Both sides may be triggers, so each gets its turn; the rules in ConsiderTrigger make
            // sure that the pair is recorded at most once.
            if (o0->getUserIndex2() != kSolidRole) ConsiderTrigger(o0, o1);
            if (o1->getUserIndex2() != kSolidRole) ConsiderTrigger(o1, o0);
        }
        const auto byKey = [](const TriggerRecord& a, const TriggerRecord& b) { return a.Key() < b.Key(); };
        // Both lists have to be in key order for the merge; the previous one was sorted when it
        // was the current one.
        std::sort(currentOverlaps.begin(), currentOverlaps.end(), byKey);
        // Merge the sorted lists of this and the last step: both → Stay, new → Enter, gone → Exit.
        size_t i = 0;
        size_t j = 0;
        // If the last step had A and B and this one has B and C, the loop yields Exit for A, Stay
        // for B and Enter for C.
        while (i < currentOverlaps.size() || j < previousOverlaps.size()) {
            if (j == previousOverlaps.size() ||
                (i < currentOverlaps.size() && byKey(currentOverlaps[i], previousOverlaps[j]))) {
                triggerEvents.push_back(
                    {TriggerPhase::Enter, currentOverlaps[i].triggerRef, currentOverlaps[i].otherRef});
                ++i;
            } else if (i == currentOverlaps.size() || byKey(previousOverlaps[j], currentOverlaps[i])) {
                // Uses the references saved in the last step, because the bodies behind them may
                // no longer exist.
                triggerEvents.push_back(
                    {TriggerPhase::Exit, previousOverlaps[j].triggerRef, previousOverlaps[j].otherRef});
                ++j;
            } else {
                triggerEvents.push_back(
                    {TriggerPhase::Stay, currentOverlaps[i].triggerRef, currentOverlaps[i].otherRef});
                ++i;
                ++j;
            }
        }
        // This step's list becomes the one to compare with next time, and the old storage is
        // reused.
        std::swap(currentOverlaps, previousOverlaps);
    }

    // Bullet numbers the children of a compound, and this maps such a number to a shape index:
    // with solid shapes 0 and 2, child 1 is shape 2. A number out of range falls back to the first
    // solid shape.
    uint32_t ChildShape(const Body& b, int childIndex) const {
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b.solidShapes.size())
            return b.solidShapes[static_cast<size_t>(childIndex)];
        return b.solidShapes.empty() ? 0 : b.solidShapes.front();
    }

    // When events are collected the solver has already changed a dynamic body's velocity, so the
    // value saved before the step is used. A kinematic body has the velocity Bullet derived from
    // its move, and a static one has none.
    Vector3 VelocityAtStep(const Body& b) const {
        if (b.type == BodyType::Dynamic) return b.preStepVelocity;
        if (b.type == BodyType::Kinematic) return FromBt(b.rigid->getLinearVelocity());
        return {};
    }

    // Reads the contact points Bullet found during the step and reports shape pairs that did not
    // touch in the step before. There is no event for a contact that lasts or ends.
    void CollectCollisionEvents() {
        currentContacts.clear();
        const int manifolds = dispatcher->getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            const int s0 = manifold->getBody0()->getUserIndex();
            const int s1 = manifold->getBody1()->getUserIndex();
            const Body& b0 = bodies[static_cast<size_t>(s0)];
            const Body& b1 = bodies[static_cast<size_t>(s1)];
            const bool dynamic0 = b0.type == BodyType::Dynamic;
            const bool dynamic1 = b1.type == BodyType::Dynamic;
            if (!dynamic0 && !dynamic1) continue;
            // The dynamic body speaks; of two dynamic bodies, the one created first.
            const bool selfIs0 = dynamic0 && (!dynamic1 || b0.serial < b1.serial);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet also keeps points for shapes that are merely close to each other; those
                // do not count as touching.
                if (point.getDistance() > kCollisionContactDistance) continue;
                const uint32_t shape0 = ChildShape(b0, point.m_index0);
                const uint32_t shape1 = ChildShape(b1, point.m_index1);
                ContactRecord record;
                const auto selfSlot = static_cast<uint32_t>(selfIs0 ? s0 : s1);
                const auto otherSlot = static_cast<uint32_t>(selfIs0 ? s1 : s0);
                const uint32_t selfShape = selfIs0 ? shape0 : shape1;
                const uint32_t otherShape = selfIs0 ? shape1 : shape0;
                record.self = KeyOf(selfSlot, selfShape);
                record.other = KeyOf(otherSlot, otherShape);
                record.distance = point.getDistance();
                record.event.body = RefOf(selfSlot, selfShape);
                record.event.other = RefOf(otherSlot, otherShape);
                // The point on the surface of the other body.
                record.event.point =
                    FromBt(selfIs0 ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
                // Bullet's normal points from its second body to its first. It is turned round
                // when the reporting body is the second, so that it points toward the reporting
                // body either way.
                record.event.normal = FromBt(selfIs0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
                // For a body falling at 5 onto a static floor this is (0, -5, 0): the reporting
                // body's motion as seen from the other.
                record.event.relativeVelocity =
                    VelocityAtStep(bodies[selfSlot]) - VelocityAtStep(bodies[otherSlot]);
                currentContacts.push_back(record);
            }
        }
        // One record per shape pair: its deepest point.
        std::sort(currentContacts.begin(), currentContacts.end(),
                  [](const ContactRecord& a, const ContactRecord& b) {
                      return std::tie(a.self, a.other, a.distance) < std::tie(b.self, b.other, b.distance);
                  });
        currentContacts.erase(
            std::unique(currentContacts.begin(), currentContacts.end(),
                        [](const ContactRecord& a, const ContactRecord& b) { return a.Key() == b.Key(); }),
            currentContacts.end());
        // Walks the two sorted lists side by side; `j` does not go back. A pair that is found in
        // the previous list is old and is skipped.
        size_t j = 0;
        for (const ContactRecord& record : currentContacts) {
            while (j < previousContacts.size() && previousContacts[j].Key() < record.Key()) ++j;
            if (j < previousContacts.size() && previousContacts[j].Key() == record.Key()) continue;
            collisionEvents.push_back(record.event);
        }
        // Keeps every touching pair, reported or not, so that a lasting contact stays silent in
        // later steps.
        std::swap(currentContacts, previousContacts);
    }

    /// Applies `change` to a character capsule's settings and rebuilds it; false (logged) when
    /// the id is not a live character or the changed settings are refused.
    template <typename Change>
    bool ChangeCapsule(BodyId id, const char* where, Change&& change);

    // Makes new broadphase entries, so that the pair filter is asked again under the new layer
    // masks. Bodies out of the world need none; they get new entries when they are added.
    void RefreshAllProxies() {
        for (const Body& b : bodies) {
            if (!b.inWorld) continue;
            world->refreshBroadphaseProxy(b.rigid.get());
            for (const Shape& shape : b.shapes) {
                if (shape.triggerObject) world->refreshBroadphaseProxy(shape.triggerObject.get());
            }
        }
        filterDirty = false;
    }

    // `dt` has been checked by the caller. The order is: layer changes, drag, simulation, poses
    // copied back, pairs found again, then the reports that depend on those pairs.
    void Step(float dt) {
        triggerEvents.clear();
        collisionEvents.clear();
        // Waiting until here means that a whole series of SetLayerCollision calls costs one
        // refresh.
        if (filterDirty) RefreshAllProxies();
        for (uint32_t slot : movingSlots) {
            Body& b = bodies[slot];
            if (b.type != BodyType::Dynamic) continue;
            btVector3 velocity = b.rigid->getLinearVelocity();
            if (b.drag > 0.0f) {
                // Dividing keeps the direction for any drag and any step, where subtracting a
                // share could turn the velocity round. A speed of 10 with drag 1 and dt 0.02
                // becomes 10 / 1.02, about 9.804.
                velocity /= 1.0f + b.drag * dt;
                b.rigid->setLinearVelocity(velocity);
            }
            // After drag but before gravity and contacts, so impact reports show the speed of
            // approach.
            b.preStepVelocity = FromBt(velocity);
        }
        // One step of exactly dt (no sub-stepping, no interpolation).
        world->stepSimulation(dt, 0, dt);
        for (uint32_t slot : movingSlots) {
            Body& b = bodies[slot];
            // Kinematic bodies are skipped: their pose belongs to the engine and Bullet did not
            // change it.
            if (b.type != BodyType::Dynamic) continue;
            const btTransform& frame = b.rigid->getWorldTransform();
            b.position = FromBt(frame.getOrigin());
            b.rotation = FromBt(frame.getRotation());
            // The rigid body is already there, but its trigger objects are not; this brings them
            // along and renews the bounds.
            PlaceObjects(b, true);
        }
        // The step moved bodies after Bullet found its pairs; find them again where they are now.
        world->computeOverlappingPairs();
        Rebalance();
        // Both reports compare with lists kept from the last step, so they must run exactly once
        // per step.
        CollectTriggerEvents();
        CollectCollisionEvents();
    }

    // The order of these members matters: each is declared after those it points to, so
    // destruction goes the other way and the world dies before its parts.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<EngineDynamicsWorld> world;
    PairFilter filter;

    // Indexed by slot, the same number the Bullet objects carry as user index. The vector grows
    // but does not shrink; a destroyed body leaves an empty slot behind.
    std::vector<Body> bodies;
    std::vector<uint32_t> freeSlots;
    // Step walks this list, so its cost does not grow with the number of static bodies.
    std::vector<uint32_t> movingSlots;
    uint64_t nextSerial = 1;
    // Bit b of entry a says whether layers a and b collide. SetLayerCollision writes both
    // directions, which keeps the table symmetric, so LayersCollide may look at either side.
    uint32_t layerMasks[kPhysicsLayerCount];
    // Set by a mask change and cleared by RefreshAllProxies.
    bool filterDirty = false;
    /// Leaves of Bullet's two broadphase trees when they were last rebuilt.
    mutable int balancedLeaves[2] = {0, 0};
    /// Kept between queries so that they allocate nothing once warm.
    mutable btNodeStack boxStack;
    // A single scratch list for RaycastAll and BoxCastAll. Each clears it first and copies its
    // results out, so its contents mean nothing between calls.
    mutable std::vector<Candidate> allHits;

    // This step's and the last step's overlaps; both are in key order when the merge begins.
    std::vector<TriggerRecord> currentOverlaps;
    std::vector<TriggerRecord> previousOverlaps;
    std::vector<ContactRecord> currentContacts;
    std::vector<ContactRecord> previousContacts;
    // Emptied at the start of each step and handed out by reference.
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
};

// ---- the capsule mover's view of the world -------------------------------------------------------

class PhysicsWorld::Impl::WorldMover final : public physics_internal::MoverEnvironment {
public:
    // Made afresh for each MoveCapsule. It takes a copy of the capsule's geometry and of its layer
    // mask, so changes to either must not happen while a move is running.
    WorldMover(const Impl& impl, uint32_t slot)
        : impl_(impl),
          slot_(static_cast<int>(slot)),
          capsule_(WorldShape(impl.bodies[slot], 0)),
          mask_(impl.layerMasks[impl.bodies[slot].layer]) {}

    // Sweeps the capsule grown by `inflate`, and falls back to its real size for targets the grown
    // one already touches.
    bool Sweep(const Vector3& centre, const Vector3& direction, float distance, float inflate,
               physics_internal::MoverHit& hit) override {
        PlacedShape bare = capsule_;
        bare.position = centre;
        PlacedShape grown = bare;
        grown.radius += inflate;
        Vector3 min, max;
        physics_internal::ShapeBounds(grown, min, max);
        const auto test = [&](const PlacedShape& target, GeomHit& h) {
            const SweepOutcome outcome = physics_internal::SweepShape(grown, direction, distance, target, h);
            // With an inflate of 0.08 and a wall 0.05 away, the grown capsule starts inside the
            // wall and would report no hit. The bare capsule still does, so the mover is not let
            // through; the distance is then measured for the bare size.
            if (outcome == SweepOutcome::StartsInside)
                return physics_internal::SweepShape(bare, direction, distance, target, h) ==
                       SweepOutcome::Hit;
            return outcome == SweepOutcome::Hit;
        };
        Candidate best;
        // The bounds are those of the grown capsule, which contain the bare one. Triggers are
        // ignored because they do not stop a character, and its own slot is left out so that it
        // does not meet itself.
        if (!impl_.Along(centre, direction, distance, min - centre, max - centre, mask_,
                         QueryTriggers::Ignore, slot_, test, best, nullptr))
            return false;
        Fill(best, hit);
        return true;
    }

    // Used to find what the capsule is stuck in. `normal` is written only when something is found,
    // and `depth` is 0 otherwise.
    bool DeepestOverlap(const Vector3& centre, float inflate, Vector3& normal, float& depth) override {
        PlacedShape probe = capsule_;
        probe.position = centre;
        probe.radius += inflate;
        bool found = false;
        depth = 0.0f;
        impl_.Overlapping(probe, mask_, QueryTriggers::Ignore, slot_,
                          [&](uint32_t, uint32_t, float distance, const Vector3& outward) {
                              // Depth is the negated distance. Mere touching is not an overlap,
                              // and a target has to be deeper than the best so far: distances of
                              // -0.02 and -0.05 leave a depth of 0.05.
                              if (-distance <= physics_internal::kTouchTolerance || -distance <= depth)
                                  return;
                              depth = -distance;
                              normal = outward;
                              found = true;
                          });
        return found;
    }

    // The mask, trigger choice and exclusion are those of Sweep, so a ray and a sweep see the same
    // obstacles.
    bool Ray(const Vector3& origin, const Vector3& direction, float distance,
             physics_internal::MoverHit& hit) override {
        Candidate best;
        if (!impl_.Ray(origin, direction, distance, mask_, QueryTriggers::Ignore, slot_, best, nullptr))
            return false;
        Fill(best, hit);
        return true;
    }

private:
    // Copies the result and names the shape, so the mover can report contacts without knowing
    // about slots.
    void Fill(const Candidate& c, physics_internal::MoverHit& hit) const {
        hit.distance = c.hit.distance;
        hit.point = c.hit.point;
        hit.normal = c.hit.normal;
        hit.shape = impl_.RefOf(c.slot, c.shape);
    }

    const Impl& impl_;
    const int slot_;
    // Its position is where the capsule was when the move began; Sweep and DeepestOverlap replace
    // it with the centre they are given.
    const PlacedShape capsule_;
    const uint32_t mask_;
};

template <typename Change>
bool PhysicsWorld::Impl::ChangeCapsule(BodyId id, const char* where, Change&& change) {
    const int slot = Resolve(id, where);
    if (slot < 0) return false;
    Body& b = bodies[static_cast<size_t>(slot)];
    if (!b.character) {
        Log::Warning(Text(where, ": refused body ", id.index, "; it is not a character capsule"));
        return false;
    }
    // The change is made on a copy, so a refused value leaves the capsule exactly as it was.
    CapsuleDesc desc = b.character->desc;
    change(desc);
    // Checks all settings together and not just the changed one, with the same rules as at
    // creation.
    if (!ValidCapsuleDesc(desc, where)) return false;
    b.character->desc = desc;
    // The body keeps its position, and `grounded` and the last move's results survive, since they
    // are not in the settings.
    Rebuild(static_cast<uint32_t>(slot), {CharacterShape(desc)});
    return true;
}

// ---- public interface ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as its unique_ptr requires.
PhysicsWorld::~PhysicsWorld() = default;

// Sets the rule in both directions. A layer may be paired with itself; both lines then write the
// same bit.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning(
            Text("PhysicsWorld::SetLayerCollision: refused layers ", a, " and ", b, "; layers are 0 to 31"));
        return;
    }
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        impl_->layerMasks[a] |= bitB;
        impl_->layerMasks[b] |= bitA;
    } else {
        impl_->layerMasks[a] &= ~bitB;
        impl_->layerMasks[b] &= ~bitA;
    }
    // Bullet's pairs follow at the next Step. MoveCapsule and CollisionMask read the masks
    // directly and see the change at once.
    impl_->filterDirty = true;
}

// Answers from the table, so it reflects a change even before the next Step has applied it to the
// pairs.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning(
            Text("PhysicsWorld::LayersCollide: refused layers ", a, " and ", b, "; layers are 0 to 31"));
        return false;
    }
    return impl_->LayersCollide(a, b);
}

// The layers that `layer` collides with, in the form the queries take as `layerMask`. An invalid
// layer gives 0, which matches nothing.
uint32_t PhysicsWorld::CollisionMask(int layer) const {
    if (!ValidLayer(layer)) {
        Log::Warning(Text("PhysicsWorld::CollisionMask: refused layer ", layer, "; layers are 0 to 31"));
        return 0;
    }
    return impl_->layerMasks[layer];
}

// A refused description gives a null id, and nothing has been created by then.
BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    if (!ValidBodyDesc(desc, "PhysicsWorld::CreateBody")) return {};
    return impl_->Create(desc, nullptr, desc.shapes);
}

// The id is stale from here on. If the body was in a reported trigger overlap, the next Step still
// reports the Exit, from the references saved with it.
bool PhysicsWorld::DestroyBody(BodyId id) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::DestroyBody");
    if (slot < 0) return false;
    impl_->Destroy(static_cast<uint32_t>(slot));
    return true;
}

// The one id check that logs nothing, so it can be used to ask whether a body still exists.
bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Live(id);
}

// A jump: the body passes through whatever lies between, and a kinematic one gets no velocity from
// it. A dynamic body keeps the velocity it had. Works on a disabled body too.
bool PhysicsWorld::SetTransform(BodyId id, const Vector3& position, const Quaternion& rotation) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetTransform");
    if (slot < 0) return false;
    Quaternion unit;
    // The position and the rotation are accepted or refused together, so a bad rotation does not
    // leave the body half moved.
    if (!IsFinite(position) || !NormalisedRotation(rotation, unit)) {
        Log::Warning(Text("PhysicsWorld::SetTransform: refused position ", position, " and rotation ",
                          rotation, "; they must be finite and the rotation not zero"));
        return false;
    }
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    b.position = position;
    b.rotation = unit;
    impl_->PlaceObjects(b, true);
    return true;
}

// Gives the body's own pose, which for a character is not the capsule's centre. On failure the
// outputs are left as they were.
bool PhysicsWorld::GetTransform(BodyId id, Vector3& position, Quaternion& rotation) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::GetTransform");
    if (slot < 0) return false;
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    position = b.position;
    rotation = b.rotation;
    return true;
}

bool PhysicsWorld::SetType(BodyId id, BodyType type) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetType");
    if (slot < 0) return false;
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    if (b.character) {
        Log::Warning("PhysicsWorld::SetType: refused for a character capsule; it is always kinematic");
        return false;
    }
    // Returning early here also leaves the velocity alone, which a real change of type clears.
    if (b.type == type) return true;
    const auto index = static_cast<uint32_t>(slot);
    const bool wasInWorld = b.inWorld;
    // Out of the world first: Bullet and `movingSlots` sort bodies by type when they are added, so
    // flags changed in place would leave the body in the wrong lists.
    if (wasInWorld) impl_->RemoveFromWorld(index);
    b.type = type;
    impl_->ApplyType(b);
    // A body starts its new type at rest, including one that has just become dynamic.
    b.rigid->setLinearVelocity(btVector3(0, 0, 0));
    b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    impl_->PlaceObjects(b, true);
    if (wasInWorld) impl_->AddToWorld(index);
    return true;
}

// A refused id gives Static, which cannot be told apart from a real static body except by the
// warning.
BodyType PhysicsWorld::Type(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::Type");
    return slot < 0 ? BodyType::Static : impl_->bodies[static_cast<size_t>(slot)].type;
}

bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetEnabled");
    if (slot < 0) return false;
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    // Guards against adding a body twice or removing one that is not in the world.
    if (b.enabled == enabled) return true;
    b.enabled = enabled;
    if (enabled) {
        // Clears any motion a character had left from a MoveCapsule before it was disabled, so it
        // does not push bodies on its return.
        impl_->PlaceObjects(b, true);
        impl_->AddToWorld(static_cast<uint32_t>(slot));
    } else {
        // Takes the body out of steps and queries. Overlaps it was in end with an Exit at the next
        // Step unless it is enabled again before then.
        impl_->RemoveFromWorld(static_cast<uint32_t>(slot));
    }
    return true;
}

bool PhysicsWorld::Enabled(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::Enabled");
    return slot >= 0 && impl_->bodies[static_cast<size_t>(slot)].enabled;
}

// Only this body's broadphase entries are renewed, and at once; a change of the layer table waits
// for the next Step instead.
bool PhysicsWorld::SetLayer(BodyId id, int layer) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetLayer");
    if (slot < 0) return false;
    if (!ValidLayer(layer)) {
        Log::Warning(Text("PhysicsWorld::SetLayer: refused layer ", layer, "; layers are 0 to 31"));
        return false;
    }
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    if (b.layer == layer) return true;
    b.layer = layer;
    // A body out of the world gets its entries, and with them the filter's verdict, when it is
    // added.
    if (b.inWorld) {
        // New broadphase proxies, so the pair filter judges the body's pairs again.
        impl_->world->refreshBroadphaseProxy(b.rigid.get());
        for (Impl::Shape& shape : b.shapes) {
            if (shape.triggerObject) impl_->world->refreshBroadphaseProxy(shape.triggerObject.get());
        }
    }
    return true;
}

// Replaces the whole list. Shape indices reported earlier refer to the old list.
bool PhysicsWorld::SetShapes(BodyId id, const std::vector<ShapeDesc>& shapes) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetShapes");
    if (slot < 0) return false;
    if (impl_->bodies[static_cast<size_t>(slot)].character) {
        Log::Warning(
            "PhysicsWorld::SetShapes: refused for a character capsule; use the capsule size setters");
        return false;
    }
    if (!ValidShapes(shapes, "PhysicsWorld::SetShapes")) return false;
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    // The sizes are compared first because std::equal reads as many elements of the body's list as
    // the new one has. Setting the same shapes again is therefore cheap and leaves the Bullet
    // objects in place.
    const bool unchanged =
        b.shapes.size() == shapes.size() &&
        std::equal(shapes.begin(), shapes.end(), b.shapes.begin(),
                   [](const ShapeDesc& d, const Impl::Shape& s) { return SameShape(d, s.desc); });
    if (unchanged) return true;
    impl_->Rebuild(static_cast<uint32_t>(slot), shapes);
    return true;
}

// Also valid for a character, whose capsule is then resized from its unscaled settings.
bool PhysicsWorld::SetScale(BodyId id, const Vector3& scale) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetScale");
    if (slot < 0) return false;
    if (!IsFinite(scale)) {
        Log::Warning(Text("PhysicsWorld::SetScale: refused scale ", scale, "; it is not finite"));
        return false;
    }
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    // An exact comparison, so that setting the same scale every frame does not rebuild the body
    // every frame.
    if (b.scale.x == scale.x && b.scale.y == scale.y && b.scale.z == scale.z) return true;
    b.scale = scale;
    impl_->Rebuild(static_cast<uint32_t>(slot), impl_->ShapeDescs(b));
    return true;
}

// For a static or kinematic body the value is checked and then dropped; the call still returns
// true and the velocity does not appear if the body later becomes dynamic.
bool PhysicsWorld::SetVelocity(BodyId id, const Vector3& velocity) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetVelocity");
    if (slot < 0) return false;
    if (!IsFinite(velocity)) {
        Log::Warning(Text("PhysicsWorld::SetVelocity: refused velocity ", velocity, "; it is not finite"));
        return false;
    }
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    if (b.type == BodyType::Dynamic) b.rigid->setLinearVelocity(ToBt(velocity));
    return true;
}

// Zero for a kinematic body, even while Bullet has a velocity for it from its moves.
// LastCapsuleDisplacement tells how far a character went.
Vector3 PhysicsWorld::Velocity(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::Velocity");
    if (slot < 0) return {};
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    return b.type == BodyType::Dynamic ? FromBt(b.rigid->getLinearVelocity()) : Vector3{};
}

// Stored for every type. For a dynamic body the inertia has to be worked out again as well, since
// it grows with the mass.
bool PhysicsWorld::SetMass(BodyId id, float mass) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetMass");
    if (slot < 0) return false;
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning(Text("PhysicsWorld::SetMass: refused mass ", mass, "; it must be above 0"));
        return false;
    }
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    b.mass = mass;
    if (b.type == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        if (!b.solidShapes.empty()) b.compound->calculateLocalInertia(mass, inertia);
        b.rigid->setMassProps(mass, inertia);
        b.rigid->updateInertiaTensor();
        // Gravity acts on the body as a force that depends on its mass, so it is set again after
        // the mass has changed.
        impl_->ApplyDynamics(b);
    }
    return true;
}

// On a body that is not dynamic the choice is only stored, and ApplyType applies it later.
bool PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetUseGravity");
    if (slot < 0) return false;
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    b.useGravity = useGravity;
    impl_->ApplyDynamics(b);
    return true;
}

// Nothing goes to Bullet: Step reads the value from the Body, so it takes effect with the next
// step.
bool PhysicsWorld::SetDrag(BodyId id, float drag) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetDrag");
    if (slot < 0) return false;
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Warning(Text("PhysicsWorld::SetDrag: refused drag ", drag, "; it must be 0 or more"));
        return false;
    }
    impl_->bodies[static_cast<size_t>(slot)].drag = drag;
    return true;
}

// Locking also stops the spin the body has now. Unlocking does not bring it back.
bool PhysicsWorld::SetFreezeRotation(BodyId id, bool freezeRotation) {
    const int slot = impl_->Resolve(id, "PhysicsWorld::SetFreezeRotation");
    if (slot < 0) return false;
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    b.freezeRotation = freezeRotation;
    impl_->ApplyDynamics(b);
    return true;
}

// A refused time step does nothing at all, so the events of the last accepted step stay readable.
void PhysicsWorld::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Warning(
            Text("PhysicsWorld::Step: refused time step ", dt, "; it must be a positive number of seconds"));
        return;
    }
    impl_->Step(dt);
}

// The reference stays the same, but Step clears and refills the list behind it. Copy what must
// outlast the next step.
const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const {
    return impl_->triggerEvents;
}
const std::vector<CollisionEvent>& PhysicsWorld::CollisionEvents() const {
    return impl_->collisionEvents;
}

// `direction` may have any length and does not scale the distance: (0, 0, 10) with a maxDistance
// of 5 looks 5 units far, not 50. `hit` is written only when the call returns true.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, PhysicsHit& hit) const {
    float reach = 0.0f;
    if (!QueryReach("PhysicsWorld::Raycast", IsFinite(origin) && IsFinite(direction), maxDistance, reach))
        return false;
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return false;
    Impl::Candidate best;
    // The -1 excludes no body, so a ray that begins inside a character's own capsule is tested
    // against that capsule as well.
    if (!impl_->Ray(origin, unit, reach, layerMask, triggers, -1, best, nullptr)) return false;
    hit = impl_->ToHit(best);
    return true;
}

// Every hit along the ray, nearest first. `hits` is emptied before the input is checked, so a
// refused call leaves no old results in it.
int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers,
                             std::vector<PhysicsHit>& hits) const {
    hits.clear();
    float reach = 0.0f;
    if (!QueryReach("PhysicsWorld::RaycastAll", IsFinite(origin) && IsFinite(direction), maxDistance, reach))
        return 0;
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return 0;
    std::vector<Impl::Candidate>& all = impl_->allHits;
    all.clear();
    // Ray needs a candidate to write to; with a list given it stays empty.
    Impl::Candidate unused;
    impl_->Ray(origin, unit, reach, layerMask, triggers, -1, unused, &all);
    for (const Impl::Candidate& c : all) hits.push_back(impl_->ToHit(c));
    return static_cast<int>(hits.size());
}

// The hit's distance is how far the sphere's centre travelled. A radius of 0 is allowed; shapes
// the sphere overlaps at the start are left out, as in every sweep here.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                              PhysicsHit& hit) const {
    float reach = 0.0f;
    if (!QueryReach("PhysicsWorld::SphereCast",
                    IsFinite(origin) && IsFinite(direction) && std::isfinite(radius), maxDistance, reach))
        return false;
    if (radius < 0.0f) {
        Log::Warning(
            Text("PhysicsWorld::SphereCast: refused a negative radius (", radius, "); reporting no hit"));
        return false;
    }
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return false;
    PlacedShape sphere;
    sphere.kind = GeomKind::Sphere;
    sphere.position = origin;
    sphere.radius = radius;
    Impl::Candidate best;
    if (!impl_->Sweep(sphere, unit, reach, layerMask, triggers, -1, best, nullptr)) return false;
    hit = impl_->ToHit(best);
    return true;
}

// `point1` and `point2` are the centres of the two round ends, so the capsule reaches one radius
// beyond each.
bool PhysicsWorld::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                               const Vector3& direction, float maxDistance, uint32_t layerMask,
                               QueryTriggers triggers, PhysicsHit& hit) const {
    float reach = 0.0f;
    if (!QueryReach("PhysicsWorld::CapsuleCast",
                    IsFinite(point1) && IsFinite(point2) && IsFinite(direction) && std::isfinite(radius),
                    maxDistance, reach))
        return false;
    if (radius < 0.0f) {
        Log::Warning(
            Text("PhysicsWorld::CapsuleCast: refused a negative radius (", radius, "); reporting no hit"));
        return false;
    }
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return false;
    PlacedShape capsule;
    capsule.kind = GeomKind::Capsule;
    // The points (0, 0, 0) and (0, 2, 0) give a centre at (0, 1, 0) and, below, a half segment of
    // 1.
    capsule.position = (point1 + point2) * 0.5f;
    capsule.radius = radius;
    const Vector3 axis = point2 - point1;
    // Two points that coincide give no axis to turn toward. The rotation and half segment then
    // keep their defaults.
    if (axis.magnitude() > 1e-6f) {
        capsule.rotation = Quaternion::FromToRotation(Vector3::up(), axis);
        capsule.halfSegment = axis.magnitude() * 0.5f;
    }
    Impl::Candidate best;
    if (!impl_->Sweep(capsule, unit, reach, layerMask, triggers, -1, best, nullptr)) return false;
    hit = impl_->ToHit(best);
    return true;
}

namespace {

// The checks and the box set-up shared by BoxCast and BoxCastAll. `box` is filled in only when
// everything has been accepted.
bool BoxCastInput(const char* where, const Vector3& center, const Vector3& halfExtents,
                  const Vector3& direction, const Quaternion& orientation, float maxDistance,
                  PlacedShape& box, float& reach) {
    Quaternion unit;
    if (!QueryReach(where,
                    IsFinite(center) && IsFinite(halfExtents) && IsFinite(direction) && IsFinite(orientation),
                    maxDistance, reach))
        return false;
    if (halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Warning(Text(where, ": refused half extents ", halfExtents, " with a negative component"));
        return false;
    }
    if (!NormalisedRotation(orientation, unit)) {
        Log::Warning(Text(where, ": refused orientation ", orientation, "; it is not a usable rotation"));
        return false;
    }
    box.kind = GeomKind::Box;
    box.position = center;
    box.rotation = unit;
    // The same floor that LocalGeometry uses, so a flat box can be cast as well.
    box.halfExtents = Vector3::Max(halfExtents, {kMinHalfExtent, kMinHalfExtent, kMinHalfExtent});
    return true;
}

}  // namespace

// `orientation` turns the box about its centre and stays fixed along the way; the box is moved,
// not rotated.
bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                           const Quaternion& orientation, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers, PhysicsHit& hit) const {
    PlacedShape box;
    float reach = 0.0f;
    if (!BoxCastInput("PhysicsWorld::BoxCast", center, halfExtents, direction, orientation, maxDistance, box,
                      reach))
        return false;
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return false;
    Impl::Candidate best;
    if (!impl_->Sweep(box, unit, reach, layerMask, triggers, -1, best, nullptr)) return false;
    hit = impl_->ToHit(best);
    return true;
}

// Results and order are as for RaycastAll, and it uses the same scratch list.
int PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                             const Quaternion& orientation, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers, std::vector<PhysicsHit>& hits) const {
    hits.clear();
    PlacedShape box;
    float reach = 0.0f;
    if (!BoxCastInput("PhysicsWorld::BoxCastAll", center, halfExtents, direction, orientation, maxDistance,
                      box, reach))
        return 0;
    Vector3 unit;
    if (!UnitDirection(direction, unit)) return 0;
    std::vector<Impl::Candidate>& all = impl_->allHits;
    all.clear();
    Impl::Candidate unused;
    impl_->Sweep(box, unit, reach, layerMask, triggers, -1, unused, &all);
    for (const Impl::Candidate& c : all) hits.push_back(impl_->ToHit(c));
    return static_cast<int>(hits.size());
}

// Reports shapes and not bodies, so a body with three shapes in the sphere appears three times.
// Touching counts as overlapping.
int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                QueryTriggers triggers, std::vector<ShapeRef>& out) const {
    out.clear();
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning(Text("PhysicsWorld::OverlapSphere: refused centre ", center, " and radius ", radius,
                          "; they must be finite and the radius 0 or more"));
        return 0;
    }
    PlacedShape sphere;
    sphere.kind = GeomKind::Sphere;
    sphere.position = center;
    sphere.radius = radius;
    impl_->Overlapping(sphere, layerMask, triggers, -1,
                       [&](uint32_t slot, uint32_t shapeIndex, float, const Vector3&) {
                           out.push_back(impl_->RefOf(slot, shapeIndex));
                       });
    const auto key = [this](const ShapeRef& r) { return impl_->KeyOf(r.body.index, r.shapeIndex); };
    // Overlapping visits shapes in the order of the trees, which changes as they are rebuilt.
    // Sorting by creation order and shape index makes the result repeatable.
    std::sort(out.begin(), out.end(), [&](const ShapeRef& a, const ShapeRef& b) { return key(a) < key(b); });
    return static_cast<int>(out.size());
}

// A character is an ordinary kinematic body with `character` attached, so the general calls for
// pose, layer and enabling work on it; SetShapes and SetType refuse it.
BodyId PhysicsWorld::CreateCapsuleCharacter(const CapsuleDesc& desc) {
    if (!ValidCapsuleDesc(desc, "PhysicsWorld::CreateCapsuleCharacter")) return {};
    BodyDesc body;
    body.type = BodyType::Kinematic;
    body.position = desc.position;
    body.rotation = desc.rotation;
    body.scale = desc.scale;
    body.layer = desc.layer;
    body.userData = desc.userData;
    body.enabled = desc.enabled;
    auto character = std::make_unique<Impl::Character>();
    character->desc = desc;
    // The shape list goes in as its own argument; the `shapes` of `body` are left empty and are
    // not read.
    return impl_->Create(body, std::move(character), {CharacterShape(desc)});
}

namespace {
constexpr const char* kMoveCapsule = "PhysicsWorld::MoveCapsule";
}

// Moves the capsule at once, outside the step, by sweeping it through the world as it is now.
// Contacts are written to `contacts`, which is emptied even when the call is refused.
CollisionFlags PhysicsWorld::MoveCapsule(BodyId id, const Vector3& displacement,
                                         std::vector<CapsuleContact>& contacts) {
    contacts.clear();
    const int slot = impl_->Resolve(id, kMoveCapsule);
    if (slot < 0) return CollisionFlags::None;
    Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    if (!b.character) {
        Log::Warning(Text(kMoveCapsule, ": refused body ", id.index, "; it is not a character capsule"));
        return CollisionFlags::None;
    }
    // A disabled capsule is not in the world, and moving it would let it collide with others while
    // they cannot see it.
    if (!b.enabled) {
        Log::Warning(Text(kMoveCapsule, ": refused; the capsule (body ", id.index,
                          ") is disabled, so it does not move"));
        return CollisionFlags::None;
    }
    if (!IsFinite(displacement)) {
        Log::Warning(Text(kMoveCapsule, ": refused displacement ", displacement, "; it is not finite"));
        return CollisionFlags::None;
    }
    Impl::Character& character = *b.character;
    physics_internal::MoverSettings settings;
    const PlacedShape& capsule = b.shapes[0].geometry;
    // From the centre to the lowest point of the capsule: a half segment of 0.5 and a radius of
    // 0.5 give 1. It uses scaled geometry, whereas the three settings after it are passed as they
    // were given.
    settings.bottomOffset = capsule.halfSegment + capsule.radius;
    settings.skinWidth = character.desc.skinWidth;
    settings.stepOffset = character.desc.stepOffset;
    settings.slopeLimitDegrees = character.desc.slopeLimit;
    Impl::WorldMover environment(*impl_, static_cast<uint32_t>(slot));
    // The mover works with the capsule's centre, not with the body's origin.
    const Vector3 start = b.position + Impl::CharacterOffset(b);
    // `grounded` from the previous move goes in here and is replaced below, so moves must be made
    // in order, one after the other.
    const physics_internal::MoveOutcome outcome = physics_internal::MoveCapsuleAndSlide(
        environment, settings, start, displacement, character.grounded, contacts);
    // Rotation and scale do not change during the move, so the centre's shift is also the body's.
    // With the centre 1 above the origin, a shift from (0, 1, 0) to (2, 1, 0) moves the body by
    // (2, 0, 0).
    const Vector3 moved = outcome.centre - start;
    character.grounded = HasFlag(outcome.flags, CollisionFlags::Below);
    character.lastFlags = outcome.flags;
    character.lastDisplacement = moved;
    b.position += moved;
    // Not a teleport: Bullet derives the capsule's velocity from the move, for the dynamic
    // bodies it meets during the next step.
    impl_->PlaceObjects(b, false);
    return outcome.flags;
}

// What the last MoveCapsule found. Neither SetTransform nor Step changes it, so after a teleport
// it stays as it was until the next move. It is false before the first move and for bodies that
// are not characters.
bool PhysicsWorld::CapsuleGrounded(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::CapsuleGrounded");
    if (slot < 0) return false;
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    return b.character && b.character->grounded;
}

// None before the first move. A live body that is not a character also gives None, without a
// warning. A refused MoveCapsule leaves the old flags in place.
CollisionFlags PhysicsWorld::LastCapsuleFlags(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::LastCapsuleFlags");
    if (slot < 0) return CollisionFlags::None;
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    return b.character ? b.character->lastFlags : CollisionFlags::None;
}

// Dividing this by the time the move stood for gives the speed really reached, with walls and
// steps taken into account.
Vector3 PhysicsWorld::LastCapsuleDisplacement(BodyId id) const {
    const int slot = impl_->Resolve(id, "PhysicsWorld::LastCapsuleDisplacement");
    if (slot < 0) return {};
    const Impl::Body& b = impl_->bodies[static_cast<size_t>(slot)];
    return b.character ? b.character->lastDisplacement : Vector3{};
}

// This and the setters below change one field each through ChangeCapsule, so they share its checks
// and its rebuild. The feet do not stay put: the capsule grows or shrinks around its centre.
bool PhysicsWorld::SetCapsuleRadius(BodyId id, float radius) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleRadius",
                                [&](CapsuleDesc& d) { d.radius = radius; });
}

// A height below twice the radius is accepted and gives a sphere. To keep the feet in place when
// the height changes, the centre has to be set as well.
bool PhysicsWorld::SetCapsuleHeight(BodyId id, float height) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleHeight",
                                [&](CapsuleDesc& d) { d.height = height; });
}

// Relative to the body and before its scale. The capsule jumps to the new place without a sweep,
// so it can end up inside something.
bool PhysicsWorld::SetCapsuleCenter(BodyId id, const Vector3& center) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleCenter",
                                [&](CapsuleDesc& d) { d.center = center; });
}

// Affects moves only; the shape that queries and the simulation see keeps its size.
bool PhysicsWorld::SetCapsuleSkinWidth(BodyId id, float skinWidth) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleSkinWidth",
                                [&](CapsuleDesc& d) { d.skinWidth = skinWidth; });
}

// In world units as far as this class is concerned: it is passed to the mover without the body's
// scale.
bool PhysicsWorld::SetCapsuleStepOffset(BodyId id, float stepOffset) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleStepOffset",
                                [&](CapsuleDesc& d) { d.stepOffset = stepOffset; });
}

// In degrees, from 0 to 90; anything outside is refused and the old limit stays.
bool PhysicsWorld::SetCapsuleSlopeLimit(BodyId id, float slopeLimitDegrees) {
    return impl_->ChangeCapsule(id, "PhysicsWorld::SetCapsuleSlopeLimit",
                                [&](CapsuleDesc& d) { d.slopeLimit = slopeLimitDegrees; });
}

}  // namespace engine
