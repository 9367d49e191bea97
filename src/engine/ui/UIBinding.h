#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Value.h"

namespace engine {

class Component;

/// One call a UI control makes when it fires: the registered operation `method` of the
/// component `target`, with `argument` when the operation takes one. Written in scene data as
///
///     {"target": {"ref": "objectId", "component": "TypeName"}, "method": "Operation", "argument": 1}
///
/// with the argument left out for an operation without one. The "component" is required: a
/// binding names the component whose operation it calls.
struct UIBinding {
    Ref<Component> target;
    std::string method;
    Value argument;
};

/// Checks a list of bindings once its references are resolved: each must name a component
/// (not just an object), an operation that component's type has, and an argument that fits
/// the operation. With `passesFloat` the control hands its own float value to a binding that
/// gives no argument (a slider's new value), so an operation taking a float fits without one.
/// Returns "" or the first problem, naming the list, the index and the method.
std::string ValidateBindings(const std::vector<UIBinding>& bindings, std::string_view listName,
                             bool passesFloat = false);

/// Calls every binding of the list in order. A binding whose target is gone (destroyed) is
/// skipped; one that does not fit (possible only for bindings made in code) is logged with the
/// owner's path and skipped. `eventValue` is what a binding without an argument passes to an
/// operation taking a float, when the control passes one (see ValidateBindings).
void InvokeBindings(const std::vector<UIBinding>& bindings, std::string_view listName, const Component& owner,
                    const Value& eventValue = {});

}  // namespace engine

BRAMBLEO_SETTINGS_STRUCT(engine::UIBinding);
