// The physics components: they tell the physics module what changed and read back what it
// computed. The module does the work (PhysicsSystem.cpp).

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/time/Time.h"

namespace engine {

REGISTER_COMPONENT(Collider, "Collider") { t.Field("isTrigger", &Collider::isTrigger); }
REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
    t.Base<Collider>("Collider");
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}
REGISTER_COMPONENT(SphereCollider, "SphereCollider") {
    t.Base<Collider>("Collider");
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}
REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider") {
    t.Base<Collider>("Collider");
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}
// Has no Base call, unlike the box, sphere and capsule colliders above, so isTrigger is not among
// the fields registered here, although WorldCenter treats this class as a Collider too.
REGISTER_COMPONENT(CharacterController, "CharacterController") {
    t.Field("center", &CharacterController::center);
    t.Field("radius", &CharacterController::radius);
    t.Field("height", &CharacterController::height);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Field("stepOffset", &CharacterController::stepOffset);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
}
// Registers pointers to the stored fields, not the setters. A write through such a pointer runs
// neither the mass check nor the ObjectChanged call that the setters make.
REGISTER_COMPONENT(Rigidbody, "Rigidbody") {
    t.Field("isKinematic", &Rigidbody::isKinematic_);
    t.Field("useGravity", &Rigidbody::useGravity_);
    t.Field("mass", &Rigidbody::mass_);
    t.Field("velocity", &Rigidbody::velocity_);
    t.Field("freezeRotation", &Rigidbody::freezeRotation_);
    t.Field("drag", &Rigidbody::drag_);
}
REGISTER_COMPONENT(Collider2D, "Collider2D") { t.Field("offset", &Collider2D::offset); }
REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    t.Base<Collider2D>("Collider2D");
    t.Field("radius", &CircleCollider2D::radius);
}
REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    t.Base<Collider2D>("Collider2D");
    t.Field("size", &BoxCollider2D::size);
}

namespace {
// Looked up anew on each use and null when there is no current world, so every caller has to test
// the result.
PhysicsSystem* System() { return PhysicsSystem::Current(); }
} // namespace

// ---- colliders ---------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

// The kind tag picks the cast, so kind() must agree with the real class. The local center then
// goes through the full transform: center (0, 1, 0) on an unrotated, unscaled object at (5, 0, 0)
// gives (5, 1, 0).
Vector3 Collider::WorldCenter() const {
    Vector3 local;
    switch (kind()) {
    case Kind::Box: local = static_cast<const BoxCollider*>(this)->center; break;
    case Kind::Sphere: local = static_cast<const SphereCollider*>(this)->center; break;
    case Kind::Capsule: local = static_cast<const CapsuleCollider*>(this)->center; break;
    case Kind::Character: local = static_cast<const CharacterController*>(this)->center; break;
    }
    return transform().TransformPoint(local);
}

// Only queues the object. The body is rebuilt at the next Sync, so several changes in a row can
// cost a single rebuild.
void Collider::MarkChanged() {
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
// Enabling and disabling queue the same work, because RebuildObject reads the enabled state itself
// and takes in or leaves out the shape accordingly.
void Collider::OnEnable() { MarkChanged(); }
void Collider::OnDisable() { MarkChanged(); }
// The shape is dropped by PhysicsSystem::OnComponentDestroyed, so nothing is queued here.
void Collider::OnDestroy() {}

// ---- the character capsule ---------------------------------------------------------------------

void CharacterController::OnEnable() {
    if (PhysicsSystem* s = System()) s->CapsuleChanged(*this);
}
// CapsuleChanged acts at once instead of queuing, and reads isActiveAndEnabled at that moment. The
// capsule is switched off only if that already returns false during this callback.
void CharacterController::OnDisable() {
    if (PhysicsSystem* s = System()) s->CapsuleChanged(*this);
}
void CharacterController::OnDestroy() {}

// Moves the capsule through the physics module and keeps the outcome for later reads. The early
// returns leave flags_, isGrounded_ and velocity_ as the last completed move set them.
CollisionFlags CharacterController::Move(const Vector3& displacement) {
    if (!isActiveAndEnabled()) {
        Log::Warning("CharacterController.Move called on inactive controller of '" + gameObject().name() + "'");
        return CollisionFlags::None;
    }
    if (!IsFinite(displacement)) {
        Log::Error("CharacterController.Move of '" + gameObject().name() + "' refused a non-finite displacement");
        return CollisionFlags::None;
    }
    PhysicsSystem* s = System();
    if (!s) return CollisionFlags::None;
    Vector3 actual;
    // MoveCapsule also runs the hit callbacks before it returns, so a handler still sees the
    // flags, grounded state and velocity of the move before this one.
    flags_ = s->MoveCapsule(*this, displacement, actual);
    isGrounded_ = HasFlag(flags_, CollisionFlags::Below);
    const float dt = Time::deltaTime();
    // Velocity comes from the distance really covered, not the one asked for: 0.1 units in 0.02
    // seconds gives 5 units per second. A zero time step would divide by zero, so it yields zero
    // instead.
    velocity_ = dt > 0 ? actual / dt : Vector3::zero();
    return flags_;
}

// ---- rigid bodies ------------------------------------------------------------------------------

void Rigidbody::OnEnable() {
    // The rebuild turns a static body into a kinematic or simulated one, or back again when the
    // component is disabled.
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
void Rigidbody::OnDisable() {
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
void Rigidbody::OnDestroy() {}

void Rigidbody::isKinematic(bool value) {
    isKinematic_ = value;
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
void Rigidbody::useGravity(bool value) {
    useGravity_ = value;
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
// Writing the test as !(value > 0) also catches NaN, which fails every comparison; isfinite then
// rejects infinity. A refused value leaves the old mass and queues nothing.
void Rigidbody::mass(float value) {
    if (!(value > 0) || !std::isfinite(value)) {
        Log::Error("Rigidbody.mass of '" + gameObject().name() + "' must be above 0; kept " + std::to_string(mass_));
        return;
    }
    mass_ = value;
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
void Rigidbody::freezeRotation(bool value) {
    freezeRotation_ = value;
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
void Rigidbody::drag(float value) {
    drag_ = value;
    if (PhysicsSystem* s = System()) s->ObjectChanged(gameObject());
}
// Asks the simulation for the current value, since velocity_ holds only what was last set. The
// field is the answer when there is no module.
Vector3 Rigidbody::velocity() const {
    if (isKinematic_) return Vector3::zero();
    PhysicsSystem* s = System();
    return s ? s->BodyVelocity(*this) : velocity_;
}
void Rigidbody::velocity(const Vector3& value) {
    if (!IsFinite(value)) {
        Log::Error("Rigidbody.velocity of '" + gameObject().name() + "' refused a non-finite value");
        return;
    }
    // Stored before the module is called: SetBodyVelocity syncs first, and a body created there
    // takes its starting velocity from this field. It also keeps the value for a body that does
    // not exist yet.
    velocity_ = value;
    if (PhysicsSystem* s = System()) s->SetBodyVelocity(*this, value);
}

// ---- 2D shapes ---------------------------------------------------------------------------------

void Collider2D::MarkChanged() {
    // Queues this one collider rather than its object, because each 2D collider has a shape of its
    // own.
    if (PhysicsSystem* s = System()) s->Collider2DChanged(*this);
}
void Collider2D::OnEnable() { MarkChanged(); }
void Collider2D::OnDisable() { MarkChanged(); }
void Collider2D::OnDestroy() {}

} // namespace engine
