/*
 * Copies an object tree in two passes. CopyStructure builds the objects and components and records
 * each original with its copy, then CopyHierarchy copies the settings fields. The fields wait for
 * the complete map because a reference may point to an object that is built later in the walk.
 */
#include "engine/scene/Copy.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct ComponentPair {
    const Component* original;
    Component* copy;
};

std::unique_ptr<GameObject> CopyStructure(const GameObject& original, std::unordered_map<const Object*, Object*>& map,
                                          std::vector<ComponentPair>& pairs) {
    auto copy = std::make_unique<GameObject>(original.name());
    copy->tag(original.tag());
    copy->layer(original.layer());
    map[&original] = copy.get();
    Transform& t = copy->transform();
    t.localPosition(original.transform().localPosition());
    t.localRotation(original.transform().localRotation());
    t.localScale(original.transform().localScale());
    // The new object already has its own Transform, so its values are set directly and the loop
    // below skips it. It still enters the map, so that references to it can be redirected.
    map[&original.transform()] = &t;
    for (const auto& c : original.components()) {
        if (c.get() == &original.transform()) continue;
        const TypeInfo& type = c->typeInfo();
        Component* made = GameObjectAccess::Attach(*copy, type.Create(), type);
        GameObjectAccess::SetEnabledQuietly(*made, c->enabled());
        map[c.get()] = made;
        // Plain pointers are enough: the original tree and the new one own the components, and
        // both outlive the list.
        pairs.push_back({c.get(), made});
    }
    for (const auto& child : original.children()) {
        std::unique_ptr<GameObject> childCopy = CopyStructure(*child, map, pairs);
        GameObjectAccess::SetActiveSelfQuietly(*childCopy, child->activeSelf());
        GameObjectAccess::AdoptChild(*copy, std::move(childCopy));
    }
    return copy;
}

} // namespace

std::unique_ptr<GameObject> CopyHierarchy(const GameObject& original, std::unordered_map<const Object*, Object*>& map) {
    std::vector<ComponentPair> pairs;
    std::unique_ptr<GameObject> copy = CopyStructure(original, map, pairs);
    GameObjectAccess::SetActiveSelfQuietly(*copy, original.activeSelf());
    CopyContext ctx{&map};
    for (const ComponentPair& p : pairs) {
        for (const FieldInfo& f : p.original->typeInfo().fields()) {
            // The const_cast is there because access takes a mutable pointer; the codec receives
            // the source as const.
            f.codec->Copy(f.access(static_cast<Component*>(p.copy)),
                          f.access(const_cast<Component*>(p.original)), ctx);
        }
    }
    return copy;
}

} // namespace engine
