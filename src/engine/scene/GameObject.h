#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class TypeInfo;

/// A scene object: name, tag, layer, active flag, a transform, components and child objects.
/// Owned by its parent object, or by its scene when it is a root. Reach it through a `Ref` from
/// anywhere that outlives the current call.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    /// Makes a new active object at the root of the active scene (or of `scene`).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view tagName) const { return tag_ == tagName; }
    int layer() const { return layer_; }
    void layer(int value);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object. Deactivating calls OnDisable on its enabled components
    /// and those of its active descendants and stops their routines; activating calls Awake (the
    /// first time) and OnEnable.
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    Scene* scene() const;
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// This object's first component of type T, else the first in its descendants (depth
    /// first, in child order); inactive descendants only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    /// Adds a component of a registered class. On an active object its Awake and OnEnable run
    /// inside this call; its Start runs before its first update.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo& type);

    /// Finds an active object by name, or by a path of names from a root ("Canvas/Pause/Button").
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active object with this tag, or null.
    static GameObject* FindWithTag(std::string_view tagName);
    static GameObject* FindGameObjectWithTag(std::string_view tagName) { return FindWithTag(tagName); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tagName);

    /// The path of names from the root of the hierarchy ("Canvas/Pause/Button").
    std::string Path() const;
    /// The "id" the object had in its content file, or "" (spawned copies, objects made in code).
    const std::string& contentId() const { return contentId_; }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class GameObjectAccess;

    template <class T>
    static const TypeInfo& TypeOf();

    // Attaches a constructed component without running any callback (loading and copying).
    Component* Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    // Moves `child` (owned elsewhere) under this object, keeping its local transform.
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
    void SetHierarchyActive(bool active);

    /// Set by the physics module on objects whose movement it must notice (colliders, bodies).
    bool hasPhysics_ = false;
    std::string name_;
    std::string contentId_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // becomes true when placed in a scene
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;     // set on roots only; children ask their root
    Transform* transform_ = nullptr; // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

/// Engine-internal access for the loader and the copier: builds hierarchies without running
/// callbacks. Game code never uses it.
class GameObjectAccess {
public:
    static Component* Attach(GameObject& o, std::unique_ptr<Component> c, const TypeInfo& type) {
        return o.Attach(std::move(c), type);
    }
    static void AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        parent.AdoptChild(std::move(child));
    }
    static void SetActiveSelfQuietly(GameObject& o, bool active) { o.activeSelf_ = active; }
    static void SetContentId(GameObject& o, std::string id) { o.contentId_ = std::move(id); }
    static void SetHasPhysics(GameObject& o, bool value) { o.hasPhysics_ = value; }
    static bool HasPhysics(const GameObject& o) { return o.hasPhysics_; }
    /// Called when an object with physics moved (also through an ancestor) or changed layer;
    /// the physics module installs it.
    static inline void (*physicsMoved)(GameObject&) = nullptr;
    static void SetEnabledQuietly(Component& c, bool enabled);
};

} // namespace engine

#include "engine/scene/Registry.h"

namespace engine {
template <class T>
const TypeInfo& GameObject::TypeOf() {
    return Registry::Of<T>();
}
} // namespace engine
