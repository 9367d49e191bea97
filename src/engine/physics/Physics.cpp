/*
 * Answers static physics queries by passing them to the 3D or 2D world of the current
 * PhysicsSystem and turning raw results into engine records and colliders. A query gets the system
 * through one helper that syncs it first, runs the world call, then maps each result back. Hit
 * records carry object ids, and their accessors look the object up again on every call. With no
 * current system a query reports no hit or an empty list, while the layer-pair settings go to the
 * system without a sync.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Sync() runs before the system is handed out, so a query sees the world as Sync leaves it. Null
// when there is no current system; callers test for that before touching a world.
PhysicsSystem* Ready() {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (s) s->Sync();
    return s;
}

// Everything other than Ignore, UseGlobal included, becomes Collide; no global setting is
// consulted here.
QueryTriggers Triggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Ignore ? QueryTriggers::Ignore : QueryTriggers::Collide;
}

// dynamic_cast passes null through and gives null for an object of another type, so a failed
// lookup and a wrong type look the same to the caller.
template <class T>
T* As(ObjectId id) {
    return dynamic_cast<T*>(Object::Find(id));
}

} // namespace

// ---- hit records -------------------------------------------------------------------------------

Collider* RaycastHit::collider() const { return As<Collider>(colliderId); }
// Goes through collider() each time, so two calls mean two lookups and the second may give null
// where the first did not. Keep the pointer in a local when it is needed more than once.
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
}
// Null does not prove that the collider is gone, since for a found collider the answer is whatever
// attachedRigidbody() gives.
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

Collider2D* RaycastHit2D::collider() const { return As<Collider2D>(colliderId); }
GameObject* RaycastHit2D::gameObject() const {
    Collider2D* c = collider();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider();
    return c ? &c->transform() : nullptr;
}

Collider* ControllerColliderHit::collider() const { return As<Collider>(colliderId); }
GameObject* ControllerColliderHit::gameObject() const {
    Collider* c = collider();
    return c ? &c->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
}
Rigidbody* ControllerColliderHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}
// Looked up by its own id, so it can be found or missing independently of the collider.
CharacterController* ControllerColliderHit::controller() const { return As<CharacterController>(controllerId); }

Collider* Collision::collider() const { return As<Collider>(colliderId); }
GameObject* Collision::gameObject() const {
    Collider* c = collider();
    return c ? &c->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
}
Rigidbody* Collision::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

// ---- 3D queries --------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Ready();
    PhysicsHit h;
    // The record is filled only on success; on a miss the caller's `hit` keeps its old contents.
    if (!s || !s->world().Raycast(origin, direction, maxDistance, layerMask, Triggers(triggers), h)) return false;
    hit = s->ToHit(h);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Passing a RaycastHit selects the overload above, so this is not recursion; the record is
    // then dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the system check, so old hits do not survive an early return.
    hits.clear();
    PhysicsSystem* s = Ready();
    if (!s) return 0;
    // Kept per thread so its capacity is reused between calls. Nothing here empties it, so the
    // world call has to replace the contents.
    thread_local std::vector<PhysicsHit> raw;
    s->world().RaycastAll(origin, direction, maxDistance, layerMask, Triggers(triggers), raw);
    for (const PhysicsHit& h : raw) hits.push_back(s->ToHit(h));
    return int(hits.size());
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = d.magnitude();
    // Equal end points give no direction, and this return also keeps the division below from
    // dividing by zero.
    if (length <= 0) return false;
    // The length doubles as the maximum distance, which ends the ray at `end`. From (0,0,0) to
    // (3,0,4) the length is 5 and the direction (0.6,0,0.8).
    return Raycast(start, d / length, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Ready();
    PhysicsHit h;
    // The null test must come first, because the world is reached through `s`.
    if (!s || !s->world().SphereCast(origin, radius, direction, maxDistance, layerMask, Triggers(triggers), h)) {
        return false;
    }
    hit = s->ToHit(h);
    return true;
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Ready();
    PhysicsHit h;
    if (!s || !s->world().CapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, Triggers(triggers), h)) {
        return false;
    }
    hit = s->ToHit(h);
    return true;
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsSystem* s = Ready();
    PhysicsHit h;
    // The world takes the orientation right after the direction and the record last, unlike the
    // public signature.
    if (!s || !s->world().BoxCast(center, halfExtents, direction, orientation, maxDistance, layerMask,
                                  Triggers(triggers), h)) {
        return false;
    }
    hit = s->ToHit(h);
    return true;
}

int Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        std::vector<RaycastHit>& hits, const Quaternion& orientation, float maxDistance,
                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    PhysicsSystem* s = Ready();
    if (!s) return 0;
    // A separate buffer from the one in RaycastAll: each function has its own per thread.
    thread_local std::vector<PhysicsHit> raw;
    s->world().BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask, Triggers(triggers), raw);
    for (const PhysicsHit& h : raw) hits.push_back(s->ToHit(h));
    return int(hits.size());
}

int Physics::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsSystem* s = Ready();
    if (!s) return 0;
    thread_local std::vector<ShapeRef> raw;
    s->world().OverlapSphere(position, radius, layerMask, Triggers(triggers), raw);
    for (const ShapeRef& r : raw) {
        // Shapes without a collider are skipped, so the list holds no nulls and the count can be
        // lower than the number of raw shapes. Repeats are not removed: two shapes mapping to one
        // collider would list it twice.
        if (Collider* c = s->ColliderOf(r.shapeUserData)) results.push_back(c);
    }
    return int(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // The vector argument picks the filling overload. Its count is dropped because the size of
    // `out` carries it; a fresh vector is built on each call.
    OverlapSphere(position, radius, out, layerMask, triggers);
    return out;
}

// The world stores whether layers collide, the opposite of `ignore`, hence the negation. Without a
// current system the request is lost, not kept for later.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetLayerCollision(layer1, layer2, !ignore);
}

// Without a system the answer is false, meaning the pair is not ignored.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && !s->world().LayersCollide(layer1, layer2);
}

// ---- 2D queries --------------------------------------------------------------------------------

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, uint32_t layerMask) {
    PhysicsSystem* s = Ready();
    if (!s) return nullptr;
    thread_local std::vector<ShapeRef2D> raw;
    s->world2D().OverlapCircle(point, radius, layerMask, raw);
    // The 2D world returns shapes in creation order, so this picks the earliest created one that
    // still maps to a collider. All overlaps are gathered even though one is returned.
    for (const ShapeRef2D& r : raw) {
        if (Collider2D* c = s->Collider2DOf(r.userData)) return c;
    }
    return nullptr;
}

int Physics2D::OverlapCircleAll(const Vector2& point, float radius, std::vector<Collider2D*>& results,
                                uint32_t layerMask) {
    results.clear();
    PhysicsSystem* s = Ready();
    if (!s) return 0;
    thread_local std::vector<ShapeRef2D> raw;
    // The 2D world clears `raw` before it checks its input, so a refused query cannot leave
    // results of an earlier call behind.
    s->world2D().OverlapCircle(point, radius, layerMask, raw);
    for (const ShapeRef2D& r : raw) {
        if (Collider2D* c = s->Collider2DOf(r.userData)) results.push_back(c);
    }
    return int(results.size());
}

RaycastHit2D Physics2D::CircleCast(const Vector2& origin, float radius, const Vector2& direction, float distance,
                                   uint32_t layerMask) {
    // Returned as constructed when there is no system or no hit, so callers have to tell a miss
    // from the record itself.
    RaycastHit2D out;
    PhysicsSystem* s = Ready();
    if (!s) return out;
    PhysicsHit2D h;
    if (!s->world2D().CircleCast(origin, radius, direction, distance, layerMask, h)) return out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // The user data is read as a packed object id, so whoever creates a 2D shape must store one
    // there for collider() to work.
    out.colliderId = ObjectId::FromPacked(h.userData);
    return out;
}

} // namespace engine
