/*
 * Keeps an object's local position, rotation and scale, and derives its world values from them on
 * demand. Setters write local values, converting world input through the parent, and end in
 * Changed(), which marks the whole subtree stale; world getters call Refresh(), which recomputes
 * from the parent downwards. Parents, children and ownership live on GameObject and Scene, so
 * reparenting and reordering hand a unique_ptr from one owner to another. Code that writes the
 * local fields directly must call Changed() afterwards, or cached world values stay old.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

// The empty body registers the type without settings fields or operations, so position, rotation
// and scale are not reachable through its field list.
REGISTER_COMPONENT(Transform, "Transform") {}

namespace {
// Divides per axis, giving 0 where the scale is 0, so a flattened axis yields a finite local value
// instead of infinity or NaN.
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
} // namespace

// Visits every descendant even if this transform is already dirty, because each change must bump
// version_. It also upholds what Refresh() relies on: below a dirty transform, everything is
// dirty.
void Transform::Changed() {
    dirty_ = true;
    ++version_;
    // The hook is optional. It runs after dirty_ is set, so a position read from inside it is
    // recomputed rather than stale.
    if (GameObjectAccess::HasPhysics(gameObject()) && GameObjectAccess::physicsMoved) {
        GameObjectAccess::physicsMoved(gameObject());
    }
    for (const auto& child : gameObject().children()) child->transform().Changed();
}

// Stopping at a clean transform is enough, since a change in any ancestor would have marked this
// one dirty too.
void Transform::Refresh() const {
    if (!dirty_) return;
    if (const Transform* p = parent()) {
        p->Refresh();
        worldRotation_ = p->worldRotation_ * localRotation_;
        // A plain per-axis product: the local rotation does not enter, so skew from a
        // non-uniformly scaled parent is not represented.
        worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
        // The parent's scale applies first, then its rotation, then its position. With an
        // unrotated parent at x = 10 and scale 2, local x = 1 gives world x = 12.
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * Vector3::Scale(p->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

Vector3 Transform::position() const {
    Refresh();
    return worldPosition_;
}

void Transform::position(const Vector3& value) {
    if (const Transform* p = parent()) localPosition_ = p->InverseTransformPoint(value);
    else localPosition_ = value;
    Changed();
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::rotation(const Quaternion& value) {
    // World rotation is parent * local, so the parent's inverse must be multiplied on the left to
    // solve for local.
    if (const Transform* p = parent()) localRotation_ = Quaternion::Inverse(p->rotation()) * value;
    else localRotation_ = value;
    Changed();
}

void Transform::localPosition(const Vector3& value) {
    localPosition_ = value;
    Changed();
}

void Transform::localRotation(const Quaternion& value) {
    localRotation_ = value;
    Changed();
}

void Transform::localScale(const Vector3& value) {
    localScale_ = value;
    Changed();
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

// Angles are derived from the quaternion, so they can differ from those set: -90 reads back as
// 270.
Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::eulerAngles(const Vector3& value) { rotation(Quaternion::Euler(value)); }
Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::localEulerAngles(const Vector3& value) { localRotation(Quaternion::Euler(value)); }

Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }
void Transform::forward(const Vector3& value) { rotation(Quaternion::LookRotation(value, Vector3::up())); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
void Transform::up(const Vector3& value) { rotation(Quaternion::FromToRotation(Vector3::up(), value)); }
Vector3 Transform::right() const { return rotation() * Vector3::right(); }
void Transform::right(const Vector3& value) { rotation(Quaternion::FromToRotation(Vector3::right(), value)); }

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& rot) {
    rotation(rot);
    position(pos);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // In Self space the offset is turned by the rotation but not scaled, so its length stays in
    // world units.
    if (relativeTo == Space::World) position(position() + translation);
    else position(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // Swapping the operands swaps the two spaces.
    if (relativeTo == Space::Self) localRotation(localRotation_ * q);
    else rotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        localRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        rotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The offset is taken before anything moves. Half a turn about y around x = 1 takes an object
    // from x = 3 (offset 2) to x = -1.
    const Vector3 offset = position() - point;
    position(point + q * offset);
    rotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    rotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    Refresh();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    Refresh();
    // Undoes TransformPoint in reverse order: position, rotation, scale. For position x = 10 and
    // scale 2, world x = 12 returns to 1.
    return SafeDivide(Quaternion::Inverse(worldRotation_) * (point - worldPosition_), worldScale_);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    Refresh();
    return worldRotation_ * Vector3::Scale(worldScale_, vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    Refresh();
    return SafeDivide(Quaternion::Inverse(worldRotation_) * vector, worldScale_);
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    if (newParent == parent()) return;
    for (Transform* t = newParent; t; t = t->parent()) {
        if (t == this) return; // would make a cycle
    }
    // Must be read before the release below, while the old parent still determines the world
    // values.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    Scene* oldScene = self.scene();
    if (GameObject* oldParent = self.parent()) owned = oldParent->ReleaseChild(&self);
    else if (oldScene) owned = oldScene->ReleaseRoot(&self);
    if (!owned) return; // a template or a detached object: not in any hierarchy we own

    if (newParent) {
        newParent->gameObject().AdoptChild(std::move(owned));
    } else {
        Scene* target = oldScene;
        // An object that had no scene becomes a root of the active scene.
        if (!target && World::Current()) target = &World::Current()->activeScene();
        if (!target) return;
        target->AddRoot(std::move(owned));
    }

    // Fields are written directly so that one Changed() covers all three. Under a parent at x = 10
    // with scale 2, world x = 12 and scale 1 become local x = 1 and scale 0.5. Otherwise the local
    // values stay and the object moves with its new parent.
    if (worldPositionStays) {
        if (newParent) {
            const Quaternion inv = Quaternion::Inverse(newParent->rotation());
            localRotation_ = inv * worldRot;
            localScale_ = SafeDivide(worldScale, newParent->lossyScale());
            localPosition_ = newParent->InverseTransformPoint(worldPos);
        } else {
            localRotation_ = worldRot;
            localScale_ = worldScale;
            localPosition_ = worldPos;
        }
    }
    Changed();

    // Moving under an inactive parent deactivates, and the other way round.
    const bool parentActive = newParent ? newParent->gameObject().activeInHierarchy() : true;
    const bool shouldBeActive = self.activeSelf() && parentActive;
    // The world is notified only if the move really alters the active state.
    if (shouldBeActive != self.activeInHierarchy()) {
        if (World* world = World::Current()) {
            if (shouldBeActive) world->OnHierarchyActivated(self);
            else world->OnHierarchyDeactivated(self);
        }
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return int(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return &children[size_t(index)]->transform();
}

// Each path part is matched against direct children only, and the first of several equal names
// wins without backtracking. "Arm/Hand" looks for Arm here, then Hand under Arm. An empty path
// returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->gameObject().children()) {
            if (child->name() == part) {
                next = &child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, as the walk starts here.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = gameObject();
    const auto& list = self.parent() ? self.parent()->children()
                                     : (self.scene() ? self.scene()->roots() : self.children());
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &self) return int(i);
    }
    return 0;
}

void Transform::SetAsFirstSibling() {
    GameObject& self = gameObject();
    if (GameObject* p = self.parent()) {
        // The local unique_ptr keeps the object alive between release and adoption.
        auto owned = p->ReleaseChild(&self);
        p->AdoptChild(std::move(owned), 0);
    }
}

void Transform::SetAsLastSibling() {
    GameObject& self = gameObject();
    if (GameObject* p = self.parent()) {
        auto owned = p->ReleaseChild(&self);
        p->AdoptChild(std::move(owned));
    }
}

} // namespace engine
