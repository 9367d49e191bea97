/*
 * Works out the combined effect of nested groups on one object by walking from that object up its
 * parents. The three queries share the walk and differ in how they fold each group in: alphas
 * multiply through, while the two flags end the walk at the first false. An object under no
 * enabled group keeps the starting values, opaque, interactable and blocking.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Registry.h"

namespace engine {

REGISTER_COMPONENT(CanvasGroup, "CanvasGroup") {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {

// Calls `fn` for each enabled group that applies to `object`, nearest first, until it returns
// false or a group ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!fn(*group)) return;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested only after the whole object is scanned, so another group on the same object still
        // counts beside one that ignores its parents.
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Overwriting works as a logical and, because the walk goes on only while the result is
        // true.
        result = g.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

}  // namespace engine
