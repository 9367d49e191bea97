/*
 * Mirrors the scene's colliders, rigid bodies and controllers in a 3D and a 2D physics world,
 * steps the 3D one and returns the results as transforms and callbacks. Changes to colliders,
 * rigid bodies and transforms only queue ids, which Sync drains by rebuilding bodies first and
 * placing moved ones after; an enabled or disabled controller updates its capsule at once. Packed
 * ids stored as user data link the two sides, so a physics result leads back to a scene object by
 * lookup. While writingBack_ is set, transforms written from physics are not queued as new moves.
 */
#include "engine/physics/PhysicsSystem.h"

#include <cmath>

#include "engine/content/Project.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// User data holds a packed id instead of a pointer, so an object destroyed in the meantime shows
// up as a null result rather than a dangling pointer.
Object* Live(uint64_t packed) { return Object::Find(ObjectId::FromPacked(packed)); }

// Compares with the last entry only, which cheaply absorbs repeated changes to one object. The
// sequence A, A, B, A is stored as A, B, A, so the work done per entry must tolerate being
// repeated.
void MarkUnique(std::vector<ObjectId>& list, ObjectId id) {
    if (!list.empty() && list.back() == id) return;
    list.push_back(id);
}

// Tags the shape with the collider's own id, which ColliderOf later uses to find the collider
// behind a contact. The empty box at the end is only a fallback: RebuildObject filters out the
// Character kind before calling this.
ShapeDesc ShapeOf(const Collider& c) {
    const uint64_t data = c.id().Packed();
    switch (c.kind()) {
    case Collider::Kind::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        return ShapeDesc::Box(b.center, b.size, b.isTrigger, data);
    }
    case Collider::Kind::Sphere: {
        const auto& s = static_cast<const SphereCollider&>(c);
        return ShapeDesc::Sphere(s.center, s.radius, s.isTrigger, data);
    }
    case Collider::Kind::Capsule: {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        return ShapeDesc::Capsule(k.center, k.radius, k.height, k.direction, k.isTrigger, data);
    }
    case Collider::Kind::Character: break;
    }
    return ShapeDesc::Box({}, {}, false, data);
}

// Rejects NaN and infinity before they reach the simulation, and a capsule direction outside 0 to
// 2. Zero and negative sizes pass this check.
bool UsableShape(const Collider& c) {
    switch (c.kind()) {
    case Collider::Kind::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        return IsFinite(b.center) && IsFinite(b.size);
    }
    case Collider::Kind::Sphere: {
        const auto& s = static_cast<const SphereCollider&>(c);
        return IsFinite(s.center) && std::isfinite(s.radius);
    }
    case Collider::Kind::Capsule: {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        return IsFinite(k.center) && std::isfinite(k.radius) && std::isfinite(k.height) && k.direction >= 0 &&
               k.direction <= 2;
    }
    case Collider::Kind::Character: return false;
    }
    return false;
}

/// The direction of the part of a move in which a contact happened, the way character
/// controllers report it: a move is an upward pass, a sideways pass and a downward pass, so a
/// ceiling met while rising reports straight up (0, 1, 0), ground met while falling straight down,
/// and anything else the horizontal direction of the move (the whole move's direction when it has
/// no horizontal part).
Vector3 PassDirection(const Vector3& displacement, const Vector3& normal) {
    constexpr float kFacing = 0.5f; // a surface turned more than 60 degrees from vertical
    if (displacement.y > 0 && normal.y < -kFacing) return Vector3::up();
    if (displacement.y < 0 && normal.y > kFacing) return Vector3::down();
    const Vector3 side(displacement.x, 0, displacement.z);
    // The squared limit stands for a horizontal length of one millionth of a unit; below it,
    // normalizing would mostly amplify rounding noise.
    if (side.sqrMagnitude() > 1e-12f) return side.normalized();
    return displacement.sqrMagnitude() > 0 ? displacement.normalized() : Vector3::zero();
}

/// Calls `fn(component)` for every component of the object, by id, so callbacks that add or
/// remove components cannot invalidate the walk.
template <class F>
void ForEachComponentOf(GameObject& object, F&& fn) {
    // The first 16 ids stay on the stack and the vector takes the others, so index 17 is read from
    // more[1]. Small objects therefore cost no allocation per callback.
    ObjectId ids[16];
    std::vector<ObjectId> more;
    const auto& list = object.components();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (i < 16) ids[i] = list[i]->id();
        else more.push_back(list[i]->id());
    }
    for (size_t i = 0; i < n; ++i) {
        const ObjectId id = i < 16 ? ids[i] : more[i - 16];
        // The lookup is repeated right before each call, so a component destroyed by an earlier
        // callback is skipped. One added during the walk is not in the list and gets no call.
        if (auto* c = static_cast<Component*>(Object::Find(id))) fn(*c);
    }
}

} // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    for (const auto& [a, b] : world.project().ignoredCollisions) physics_.SetLayerCollision(a, b, false);
    // The hook is a static function that finds the current module itself, so no pointer to this
    // instance is stored in it.
    GameObjectAccess::physicsMoved = &PhysicsSystem::OnMoved;
    contacts_.reserve(16);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
    World* w = World::Current();
    return w ? w->GetModule<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::OnMoved(GameObject& object) {
    PhysicsSystem* self = Current();
    // Moves written by the simulation or by MoveCapsule are already known to the physics world;
    // queuing them would send the same positions back at the next Sync.
    if (!self || self->writingBack_) return;
    MarkUnique(self->dirtyMoves_, object.id());
    // Most of the cost is avoided here for objects without 2D colliders. The loop below is needed
    // because one object may carry several of them, each with its own shape.
    if (!object.GetComponent<Collider2D>()) return;
    for (const auto& c : object.components()) {
        if (auto* c2 = dynamic_cast<Collider2D*>(c.get())) MarkUnique(self->dirty2D_, c2->id());
    }
}

void PhysicsSystem::ObjectChanged(GameObject& object) {
    // Sets the flag by which transform changes of this object are noticed. It is set here even
    // when the change is a disable, and nothing in this module clears it.
    GameObjectAccess::SetHasPhysics(object, true);
    MarkUnique(dirtyShapes_, object.id());
}

void PhysicsSystem::CapsuleChanged(CharacterController& controller) {
    GameObjectAccess::SetHasPhysics(controller.gameObject(), true);
    // Passes moved as true so that an existing capsule is also put at the object's present
    // position.
    SyncCapsule(controller, true);
}

void PhysicsSystem::Collider2DChanged(Collider2D& collider) {
    GameObjectAccess::SetHasPhysics(collider.gameObject(), true);
    MarkUnique(dirty2D_, collider.id());
}

// ---- keeping Bullet in step with the scene -----------------------------------------------------

void PhysicsSystem::Sync() {
    if (!dirtyShapes_.empty()) {
        // Walking by index and rereading the size keeps the loop valid if an entry is appended
        // meanwhile; such an entry is handled in the same pass, before the clear.
        for (size_t i = 0; i < dirtyShapes_.size(); ++i) {
            if (auto* o = dynamic_cast<GameObject*>(Object::Find(dirtyShapes_[i]))) RebuildObject(*o);
        }
        dirtyShapes_.clear();
    }
    if (!dirtyMoves_.empty()) {
        for (size_t i = 0; i < dirtyMoves_.size(); ++i) {
            // An id whose object has been destroyed since it was queued finds nothing and is
            // skipped.
            auto* o = dynamic_cast<GameObject*>(Object::Find(dirtyMoves_[i]));
            if (!o) continue;
            PlaceObject(*o);
            // The capsule is a separate body that PlaceObject does not know about, so it has to be
            // moved on its own.
            if (auto* cc = o->GetComponent<CharacterController>()) SyncCapsule(*cc, true);
        }
        dirtyMoves_.clear();
    }
    if (!dirty2D_.empty()) {
        for (size_t i = 0; i < dirty2D_.size(); ++i) {
            if (auto* c = dynamic_cast<Collider2D*>(Object::Find(dirty2D_[i]))) Sync2D(*c);
        }
        dirty2D_.clear();
    }
}

// Gathers the usable 3D colliders of the object and creates, updates or destroys its one body to
// match. Everything is read from the components at this moment, so running it twice without a
// change is harmless to the result.
void PhysicsSystem::RebuildObject(GameObject& object) {
    std::vector<ShapeDesc> shapes;
    for (const auto& c : object.components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        // Controllers are left out because they have a capsule body of their own. The IsDestroying
        // test matters when OnComponentDestroyed calls this, as the dying component is still
        // attached then.
        if (!col || col->kind() == Collider::Kind::Character || !col->isActiveAndEnabled() || col->IsDestroying()) continue;
        if (!UsableShape(*col)) {
            Log::Error("physics: " + object.Path() + ": " + col->typeInfo().name() +
                       " has a non-finite or bad size; left out of the world");
            continue;
        }
        shapes.push_back(ShapeOf(*col));
    }
    auto* rb = object.GetComponent<Rigidbody>();
    const bool hasBody = rb && rb->isActiveAndEnabled() && !rb->IsDestroying();
    // A disabled or dying rigid body counts as absent, so the object falls back to a static body
    // as long as it has shapes.
    const BodyType type = !hasBody ? BodyType::Static : rb->isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
    const uint64_t key = object.id().Packed();

    auto it = bodies_.find(key);
    // A body exists only while there is at least one shape, so a rigid body without a usable
    // collider is not simulated.
    if (shapes.empty()) {
        if (it != bodies_.end()) {
            physics_.DestroyBody(it->second.body);
            bodies_.erase(it);
        }
        return;
    }
    const Transform& t = object.transform();
    if (it == bodies_.end()) {
        BodyDesc desc;
        desc.type = type;
        desc.position = t.position();
        desc.rotation = t.rotation();
        desc.scale = t.lossyScale();
        desc.layer = object.layer();
        desc.userData = key;
        desc.shapes = std::move(shapes);
        if (hasBody) {
            desc.mass = rb->mass_;
            desc.useGravity = rb->useGravity_;
            desc.drag = rb->drag_;
            desc.freezeRotation = rb->freezeRotation_;
            desc.velocity = rb->velocity_;
        }
        const BodyId id = physics_.CreateBody(desc);
        // A refused body is not recorded, so a later rebuild finds no entry and tries to create it
        // again.
        if (!id.IsNull()) bodies_[key] = {id, type};
        return;
    }
    ObjectBody& record = it->second;
    physics_.SetShapes(record.body, shapes);
    // The recorded type is compared first, so a plain shape or mass change does not set the type
    // again.
    if (record.type != type) {
        physics_.SetType(record.body, type);
        record.type = type;
    }
    if (hasBody) {
        // Velocity is left out of this list on purpose of order: velocity_ holds the last value
        // set by hand, and pushing it here would overwrite the speed the simulation has reached.
        physics_.SetMass(record.body, rb->mass_);
        physics_.SetUseGravity(record.body, rb->useGravity_);
        physics_.SetDrag(record.body, rb->drag_);
        physics_.SetFreezeRotation(record.body, rb->freezeRotation_);
    }
    PlaceObject(object);
}

void PhysicsSystem::PlaceObject(GameObject& object) {
    auto it = bodies_.find(object.id().Packed());
    if (it == bodies_.end()) return;
    const Transform& t = object.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // One sum tests all four parts, since a NaN or infinity in any of them makes the sum
    // non-finite. On failure the body keeps its last placement, scale and layer.
    if (!IsFinite(position) || !std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w)) {
        Log::Error("physics: " + object.Path() + " has a non-finite position or rotation; its body stays put");
        return;
    }
    physics_.SetTransform(it->second.body, position, rotation);
    physics_.SetScale(it->second.body, t.lossyScale());
    physics_.SetLayer(it->second.body, object.layer());
}

// Creates, switches or updates the capsule of one controller. The moved argument says whether the
// transform must be pushed; size and layer are brought up to date for a live capsule either way.
void PhysicsSystem::SyncCapsule(CharacterController& cc, bool moved) {
    const uint64_t key = cc.id().Packed();
    auto it = capsules_.find(key);
    const bool wanted = cc.isActiveAndEnabled() && !cc.IsDestroying();
    if (!wanted) {
        // The body is only disabled, so enabling the controller again reuses it.
        // OnComponentDestroyed is what destroys it.
        if (it != capsules_.end()) physics_.SetEnabled(it->second.body, false);
        return;
    }
    const Transform& t = cc.transform();
    if (it == capsules_.end()) {
        CapsuleDesc desc;
        desc.position = t.position();
        desc.rotation = t.rotation();
        desc.center = cc.center;
        desc.radius = cc.radius;
        desc.height = cc.height;
        desc.skinWidth = cc.skinWidth;
        desc.stepOffset = cc.stepOffset;
        desc.slopeLimit = cc.slopeLimit;
        desc.layer = cc.gameObject().layer();
        // The body carries the object's id and the shape the controller's id; contact events are
        // resolved through the latter.
        desc.userData = cc.gameObject().id().Packed();
        desc.shapeUserData = key;
        desc.scale = t.lossyScale();
        const BodyId id = physics_.CreateCapsuleCharacter(desc);
        if (id.IsNull()) return;
        // The record copies the values just handed over, so that later calls can tell which fields
        // were written since.
        CapsuleBody record;
        record.body = id;
        record.radius = cc.radius;
        record.height = cc.height;
        record.center = cc.center;
        record.skinWidth = cc.skinWidth;
        record.stepOffset = cc.stepOffset;
        record.slopeLimit = cc.slopeLimit;
        capsules_[key] = record;
        return;
    }
    CapsuleBody& r = it->second;
    if (!physics_.Enabled(r.body)) {
        // Placed before it is switched on, because the object may have moved while the capsule was
        // disabled and would otherwise reappear at its old spot.
        physics_.SetTransform(r.body, t.position(), t.rotation());
        physics_.SetEnabled(r.body, true);
    } else if (moved) {
        physics_.SetTransform(r.body, t.position(), t.rotation());
    }
    // Direct writes to the size fields (a slide shrinks the capsule) are picked up here.
    if (r.radius != cc.radius) physics_.SetCapsuleRadius(r.body, r.radius = cc.radius);
    // The assignment inside the call updates the record and passes the new value in one go. With
    // height going from 2 to 1, the setter receives 1 once and the next call finds nothing to do.
    if (r.height != cc.height) physics_.SetCapsuleHeight(r.body, r.height = cc.height);
    if (r.center.x != cc.center.x || r.center.y != cc.center.y || r.center.z != cc.center.z) {
        physics_.SetCapsuleCenter(r.body, r.center = cc.center);
    }
    if (r.skinWidth != cc.skinWidth) physics_.SetCapsuleSkinWidth(r.body, r.skinWidth = cc.skinWidth);
    if (r.stepOffset != cc.stepOffset) physics_.SetCapsuleStepOffset(r.body, r.stepOffset = cc.stepOffset);
    if (r.slopeLimit != cc.slopeLimit) physics_.SetCapsuleSlopeLimit(r.body, r.slopeLimit = cc.slopeLimit);
    physics_.SetLayer(r.body, cc.gameObject().layer());
}

// Destroys the 2D shape when the collider is off or dying, and otherwise replaces it with one
// built from the present fields and transform.
void PhysicsSystem::Sync2D(Collider2D& c) {
    const uint64_t key = c.id().Packed();
    auto it = shapes2D_.find(key);
    const bool wanted = c.isActiveAndEnabled() && !c.IsDestroying();
    const Transform& t = c.transform();
    const Vector3 p = t.position();
    if (!wanted) {
        if (it != shapes2D_.end()) {
            physics2D_.DestroyShape(it->second);
            shapes2D_.erase(it);
        }
        return;
    }
    Shape2DDesc desc;
    desc.type = c.kind() == Collider2D::Kind::Circle ? Shape2DType::Circle : Shape2DType::Box;
    desc.offset = c.offset;
    if (c.kind() == Collider2D::Kind::Circle) desc.radius = static_cast<CircleCollider2D&>(c).radius;
    else desc.size = static_cast<BoxCollider2D&>(c).size;
    // The 2D world uses only x and y of the position and the rotation about z; depth is dropped.
    desc.position = Vector2(p.x, p.y);
    desc.angle = t.eulerAngles().z;
    desc.layer = c.gameObject().layer();
    desc.userData = key;
    // Shapes are small and few: replacing one is simpler than patching it and keeps one path.
    if (it != shapes2D_.end()) physics2D_.DestroyShape(it->second);
    const Shape2DId id = physics2D_.CreateShape(desc);
    // The old shape is already destroyed here, so a failed creation must also remove the entry, or
    // the map would keep a dead id.
    if (id.IsNull()) shapes2D_.erase(key);
    else shapes2D_[key] = id;
}

void PhysicsSystem::OnComponentDestroyed(Component& component) {
    const uint64_t key = component.id().Packed();
    // Tested before the general Collider case, because a controller is also a Collider but owns a
    // capsule in a different map.
    if (dynamic_cast<CharacterController*>(&component)) {
        if (auto it = capsules_.find(key); it != capsules_.end()) {
            physics_.DestroyBody(it->second.body);
            capsules_.erase(it);
        }
        return;
    }
    if (dynamic_cast<Collider*>(&component) || dynamic_cast<Rigidbody*>(&component)) {
        // The component is still attached while its destroy callbacks run; rebuild without it.
        GameObject& object = component.gameObject();
        RebuildObject(object);
        // When the whole object goes, the rebuild may have kept a body for colliders that are not
        // yet being destroyed, so the body is removed outright.
        if (object.IsDestroying()) {
            if (auto it = bodies_.find(object.id().Packed()); it != bodies_.end()) {
                physics_.DestroyBody(it->second.body);
                bodies_.erase(it);
            }
        }
        return;
    }
    if (dynamic_cast<Collider2D*>(&component)) {
        if (auto it = shapes2D_.find(key); it != shapes2D_.end()) {
            physics2D_.DestroyShape(it->second);
            shapes2D_.erase(it);
        }
    }
}

// ---- the step ----------------------------------------------------------------------------------

void PhysicsSystem::FixedStep(float dt) {
    Sync();
    physics_.Step(dt);
    WriteBackDynamicBodies();
    DeliverEvents();
}

void PhysicsSystem::WriteBackDynamicBodies() {
    writingBack_ = true;
    for (auto& [key, record] : bodies_) {
        // Static and kinematic bodies follow the scene, so only simulated ones are copied back.
        if (record.type != BodyType::Dynamic) continue;
        auto* o = dynamic_cast<GameObject*>(Live(key));
        if (!o) continue;
        Vector3 p;
        Quaternion q;
        if (!physics_.GetTransform(record.body, p, q)) continue;
        o->transform().SetPositionAndRotation(p, q);
    }
    writingBack_ = false;
}

void PhysicsSystem::DeliverEvents() {
    // Copies of the event lists, kept in buffers that keep their capacity: a callback may run a
    // query or a capsule move while we walk them (a step never runs from inside a callback).
    triggerBuffer_.assign(physics_.TriggerEvents().begin(), physics_.TriggerEvents().end());
    for (const TriggerEvent& e : triggerBuffer_) {
        Collider* trigger = ColliderOf(e.trigger.shapeUserData);
        Collider* other = ColliderOf(e.other.shapeUserData);
        // A collider destroyed while inside (or around) the other reports nothing: there is
        // no collider left to hand over. Disabled and deactivated ones still get their leave.
        if (!trigger || !other) continue;
        // Ids are kept because a callback may destroy either collider; both are looked up again
        // before they are used for the second delivery.
        const ObjectId triggerId = trigger->id(), otherId = other->id();
        auto deliver = [&](GameObject& to, ObjectId aboutId) {
            ForEachComponentOf(to, [&](Component& c) {
                // Looked up for each component, since the callback of the one before may have
                // destroyed the collider being reported.
                auto* about = static_cast<Collider*>(Object::Find(aboutId));
                if (!about) return;
                switch (e.phase) {
                case TriggerPhase::Enter: c.OnTriggerEnter(*about); break;
                case TriggerPhase::Stay: c.OnTriggerStay(*about); break;
                case TriggerPhase::Exit: c.OnTriggerExit(*about); break;
                }
            });
        };
        // The trigger's object is told about the other collider first, then the other object about
        // the trigger.
        deliver(trigger->gameObject(), otherId);
        if (auto* o = static_cast<Collider*>(Object::Find(otherId))) deliver(o->gameObject(), triggerId);
    }
    collisionBuffer_.assign(physics_.CollisionEvents().begin(), physics_.CollisionEvents().end());
    for (const CollisionEvent& e : collisionBuffer_) {
        Collider* a = ColliderOf(e.body.shapeUserData);
        Collider* b = ColliderOf(e.other.shapeUserData);
        if (!a || !b) continue;
        const Collision toA{b->id(), e.point, e.normal, e.relativeVelocity};
        // The second side sees the contact mirrored: a normal of (0, 1, 0) for one is (0, -1, 0)
        // for the other, and the relative velocity flips as well.
        const Collision toB{a->id(), e.point, -e.normal, -e.relativeVelocity};
        GameObject& objA = a->gameObject();
        // Taken before the first round of callbacks, after which b may no longer be valid.
        const ObjectId bObject = b->gameObject().id();
        ForEachComponentOf(objA, [&](Component& c) { c.OnCollisionEnter(toA); });
        if (auto* ob = dynamic_cast<GameObject*>(Object::Find(bObject))) {
            ForEachComponentOf(*ob, [&](Component& c) { c.OnCollisionEnter(toB); });
        }
    }
}

// ---- capsules and bodies -----------------------------------------------------------------------

CollisionFlags PhysicsSystem::MoveCapsule(CharacterController& cc, const Vector3& displacement, Vector3& actual) {
    actual = Vector3::zero();
    Sync();
    // Sync handles only queued objects, and direct writes to the controller's size fields queue
    // nothing, so they are picked up here. Any queued move has been applied already, hence false.
    SyncCapsule(cc, false);
    auto it = capsules_.find(cc.id().Packed());
    if (it == capsules_.end()) return CollisionFlags::None;
    const BodyId body = it->second.body;
    const CollisionFlags flags = physics_.MoveCapsule(body, displacement, contacts_);
    actual = physics_.LastCapsuleDisplacement(body);

    writingBack_ = true;
    // Adds the covered distance to the transform instead of copying the body's position. The flag
    // around it stops OnMoved from queuing the move.
    cc.transform().position(cc.transform().position() + actual);
    writingBack_ = false;

    // Contacts go to the mover's components as they happened; copy them first, since a handler
    // may move the capsule again.
    if (!contacts_.empty()) {
        const size_t n = contacts_.size();
        // A move rarely touches more than a few shapes; the fixed buffer keeps a frame free of
        // allocation and the vector takes the rest.
        ControllerColliderHit fixed[16];
        std::vector<ControllerColliderHit> overflow;
        // With more than 16 contacts the vector holds the whole set, not just the excess: 17
        // contacts mean 17 entries there and an unused fixed buffer.
        if (n > 16) overflow.resize(n);
        ControllerColliderHit* hits = n > 16 ? overflow.data() : fixed;
        for (size_t i = 0; i < n; ++i) {
            const CapsuleContact& c = contacts_[i];
            hits[i] = {c.point, c.normal, PassDirection(displacement, c.normal), c.moveLength,
                       ObjectId::FromPacked(c.shapeUserData), cc.id()};
        }
        GameObject& self = cc.gameObject();
        for (size_t i = 0; i < n; ++i) {
            // Each hit goes to all components before the next hit is reported.
            ForEachComponentOf(self, [&](Component& c) { c.OnControllerColliderHit(hits[i]); });
        }
    }
    return flags;
}

Vector3 PhysicsSystem::BodyVelocity(const Rigidbody& rb) {
    // Brings in pending changes first, so that a body queued for creation already exists when it
    // is asked for its velocity.
    Sync();
    auto it = bodies_.find(rb.gameObject().id().Packed());
    if (it == bodies_.end()) return rb.velocity_;
    return physics_.Velocity(it->second.body);
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
    Sync();
    auto it = bodies_.find(rb.gameObject().id().Packed());
    // Without a body nothing is sent; the value the caller stored in velocity_ is used when one is
    // created.
    if (it != bodies_.end()) physics_.SetVelocity(it->second.body, v);
}

Collider* PhysicsSystem::ColliderOf(uint64_t shapeUserData) const {
    // The checked cast gives null for a dead id and also for an id that belongs to something other
    // than a 3D collider.
    return dynamic_cast<Collider*>(Live(shapeUserData));
}

Collider2D* PhysicsSystem::Collider2DOf(uint64_t userData) const { return dynamic_cast<Collider2D*>(Live(userData)); }

RaycastHit PhysicsSystem::ToHit(const PhysicsHit& hit) const {
    // The hit keeps the collider's id rather than a pointer, so it can outlive the collider.
    return {hit.point, hit.normal, hit.distance, ObjectId::FromPacked(hit.shapeUserData)};
}

} // namespace engine
