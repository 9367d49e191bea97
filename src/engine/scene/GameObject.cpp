/*
 * Builds and takes apart the object tree and keeps its ownership, parent links and active flags in
 * step. A parent owns its children and a scene owns its roots through unique_ptr, so moving an
 * object means releasing it from one owner and handing it to the next. Only a root stores its
 * scene, and descendants climb to find it. Changes to activity go through the current World when
 * there is one; without it only the flags change.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

// The Transform is created first and stays at index 0, which the destructor relies on. Create()
// already records its type, so only the owner is set by hand.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    std::unique_ptr<Component> t = Registry::Of<Transform>().Create();
    t->gameObject_ = this;
    transform_ = static_cast<Transform*>(t.get());
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components, the transform last: nothing may see a half-gone parent.
    children_.clear();
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// Returns null when no World is current. The object is placed before the world is told, so scene()
// already answers when activation runs.
GameObject* GameObject::Create(std::string name, Scene* scene) {
    World* world = World::Current();
    if (!world) return nullptr;
    Scene& target = scene ? *scene : world->activeScene();
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* object = owned.get();
    object->activeInHierarchy_ = false;
    target.AddRoot(std::move(owned));
    world->OnHierarchyActivated(*object);
    return object;
}

// LayerMask has one bit for each of the layers 0 to 31, so 32 is refused and the old layer stays.
void GameObject::layer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("layer " + std::to_string(value) + " is out of range 0..31 for '" + name_ + "'");
        return;
    }
    if (layer_ == value) return;
    layer_ = value;
    if (hasPhysics_ && GameObjectAccess::physicsMoved) GameObjectAccess::physicsMoved(*this);
}

// Gives null for a hierarchy that is not placed in a scene.
Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

// Separates the object's own flag from its effective state. Activating a child of an inactive
// parent stores activeSelf_ as true, but nowActive stays false, so nothing else happens until the
// parent becomes active. A root counts as having an active parent when it is in a scene.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene() != nullptr;
    const bool nowActive = value && parentActive;
    if (nowActive == activeInHierarchy_) return;
    World* world = World::Current();
    if (nowActive) {
        if (world) world->OnHierarchyActivated(*this);
        else SetHierarchyActive(true);
    } else {
        if (world) world->OnHierarchyDeactivated(*this);
        else SetHierarchyActive(false);
    }
}

// Sets flags only and runs no callbacks. A child switched off by itself is skipped with its whole
// subtree, which is inactive whatever happens above it.
void GameObject::SetHierarchyActive(bool active) {
    activeInHierarchy_ = active;
    for (const auto& child : children_) {
        if (child->activeSelf_) child->SetHierarchyActive(active);
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.abstract()) {
        Log::Error("cannot add abstract component " + type.name() + " to '" + name_ + "'");
        return nullptr;
    }
    // An object has exactly one Transform, so asking for another logs an error and returns the
    // existing one.
    if (&type == &Registry::Of<Transform>()) {
        Log::Error("'" + name_ + "' already has its Transform");
        return transform_;
    }
    // The component gets its owner and type before the world hears of it.
    Component* c = Attach(type.Create(), type);
    if (World* world = World::Current()) world->OnComponentAdded(*c);
    return c;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->gameObject_ = this;
    component->type_ = &type;
    components_.push_back(std::move(component));
    return components_.back().get();
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->parent_ = this;
    child->scene_ = nullptr;
    // Taken before the move below, which leaves `child` empty. The object itself stays where it is
    // in memory.
    Transform& moved = child->transform();
    // A negative index or one past the last child appends; index 1 makes it the second child.
    if (index < 0 || size_t(index) >= children_.size()) children_.push_back(std::move(child));
    else children_.insert(children_.begin() + index, std::move(child));
    // Called last, once the new parent link is in place.
    moved.Changed();
}

// Looks at direct children only and returns null for others. The caller owns the result, and
// dropping it deletes the object. Active flags are left as they were.
std::unique_ptr<GameObject> GameObject::ReleaseChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

std::string GameObject::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* world = World::Current();
    return world ? world->FindObject(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tagName) {
    World* world = World::Current();
    return world ? world->FindWithTag(tagName) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tagName) {
    World* world = World::Current();
    return world ? world->FindAllWithTag(tagName) : std::vector<GameObject*>{};
}

// ---- Scene --------------------------------------------------------------------------------------

Scene::~Scene() = default;

// A snapshot of borrowed pointers: adding or releasing roots does not disturb a loop over it, but
// the scene still owns the objects.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
    root->parent_ = nullptr;
    root->scene_ = this;
    Transform& moved = root->transform();
    if (index < 0 || size_t(index) >= roots_.size()) roots_.push_back(std::move(root));
    else roots_.insert(roots_.begin() + index, std::move(root));
    moved.Changed();
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

} // namespace engine
