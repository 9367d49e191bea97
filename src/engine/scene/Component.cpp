/*
 * Connects a component to its owner object and to the current World. Name, tag and transform are
 * read through the owner, which must be set by then. Switching, routines and delayed calls are
 * passed to the World, and with no current World they start nothing and queries answer false.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

// Sets the flag alone, without telling the World as enabled(bool) does. The copy code uses it
// while an object is being put together.
void GameObjectAccess::SetEnabledQuietly(Component& c, bool enabled) { c.enabled_ = enabled; }

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tagName) const { return gameObject_->CompareTag(tagName); }

void Component::enabled(bool value) {
    // Setting the same value again must not notify the World a second time.
    if (enabled_ == value) return;
    enabled_ = value;
    if (World* world = World::Current()) world->OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    World* world = World::Current();
    if (!world) return {};
    // Only the object's activity is tested: a disabled component on an active object may still
    // start routines.
    if (!gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                     "' is inactive!");
        return {};
    }
    return world->routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (World* world = World::Current()) world->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (World* world = World::Current()) world->routines().StopAll(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    // The repeat period of -1 stands for a single call; InvokeRepeating passes its own period in
    // that place.
    if (World* world = World::Current()) world->Invoke(*this, method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    if (World* world = World::Current()) world->Invoke(*this, method, delay, repeatRate);
}

void Component::CancelInvoke() {
    if (World* world = World::Current()) world->CancelInvoke(*this, "");
}

void Component::CancelInvoke(std::string_view method) {
    // An empty name means "all calls" to the World, as CancelInvoke() uses it, so it is stopped
    // here lest it cancel everything.
    if (method.empty()) return;
    if (World* world = World::Current()) world->CancelInvoke(*this, method);
}

bool Component::IsInvoking() const {
    World* world = World::Current();
    return world && world->IsInvoking(*this, "");
}

bool Component::IsInvoking(std::string_view method) const {
    World* world = World::Current();
    return world && !method.empty() && world->IsInvoking(*this, method);
}

} // namespace engine
