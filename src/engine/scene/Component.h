#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
struct ControllerColliderHit;

/// Base of every behaviour attached to a scene object. The frame loop calls only the callbacks a
/// class overrides (the registry finds out which at registration), so a component that overrides
/// none costs nothing per frame.
///
/// Lifecycle: Awake once, when the object first becomes active; OnEnable each time it becomes
/// active and enabled; Start once, before its first Update or FixedUpdate; OnDisable when it stops
/// being active and enabled; OnDestroy once, when it is deleted at the end of the frame in which
/// it was destroyed (only if Awake ran).
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tagName) const;

    /// The component's own switch. Disabling calls OnDisable and stops the frame callbacks, but
    /// routines and delayed calls go on.
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    const TypeInfo& typeInfo() const { return *type_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Starts a routine owned by this component: its first step runs inside this call. Refused
    /// with a log line (empty handle) when the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// Calls the registered operation `method` of this component after `delay` seconds of game
    /// time. Goes on through deactivation and disabling; ends with CancelInvoke or destruction.
    void Invoke(std::string_view method, float delay);
    /// As Invoke, then again every `repeatRate` seconds.
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    /// Checked by the loader once every reference of the file is resolved: a non-empty text is
    /// a content error for this component (e.g. a UI binding naming an operation its target
    /// does not have). Must not touch other objects' state.
    virtual std::string ValidateContent() const { return ""; }

    // Callbacks. Public so that the frame loop and the physics module can call them; game code
    // overrides them and never calls them directly.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// Called during CharacterController.Move for every contact of the move.
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

private:
    friend class World;
    friend class GameObject;
    friend class TypeInfo;
    friend class GameObjectAccess;

    GameObject* gameObject_ = nullptr; // the owner; set before any callback
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false; // OnEnable called and OnDisable not yet
    // Positions in the world's callback lists, or -1.
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    int fixedUpdateSlot_ = -1;
    bool pendingStart_ = false;
};

} // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

} // namespace engine
