#pragma once

#include <memory>
#include <unordered_map>

namespace engine {

class GameObject;
class Object;

/// Deep-copies `original` (components with their settings fields, children) into a detached,
/// inactive hierarchy. References held by copied components to objects or components inside the
/// copied hierarchy point to the copies; references to anything outside are kept. Run-time state
/// is not copied: a copy starts from each class's defaults plus the settings fields. `map` gets
/// every original → copy pair (objects and components).
std::unique_ptr<GameObject> CopyHierarchy(const GameObject& original,
                                          std::unordered_map<const Object*, Object*>& map);

} // namespace engine
