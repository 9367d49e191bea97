/*
 * Checks and runs the calls that UI controls make on components through registered operations.
 * Validation and invocation share one check, which finds the operation, settles the argument and
 * returns a problem text, empty when the binding fits. Validation stops at the first problem,
 * while invocation logs it and goes on to the next binding.
 */
#include "engine/ui/UIBinding.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

REGISTER_STRUCT(UIBinding, "UIBinding") {
    t.Field("target", &UIBinding::target);
    t.Field("method", &UIBinding::method);
    t.Field("argument", &UIBinding::argument);
}

namespace {

// Gives, for example, onValueChanged[0] (method "SetValue"), so a message points at one entry of
// the list.
std::string Label(std::string_view listName, size_t index, const UIBinding& b) {
    return std::string(listName) + "[" + std::to_string(index) + "] (method \"" + b.method + "\")";
}

std::string DescribeValue(const Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&v)) return "the int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return "the number " + std::to_string(*f);
    if (const std::string* s = std::get_if<std::string>(&v)) return "the text \"" + *s + "\"";
    return "no argument";
}

std::string OperationList(const TypeInfo& type) {
    std::string names;
    for (const OperationInfo& op : type.operations()) names += (names.empty() ? "" : ", ") + op.name;
    return names.empty() ? "none" : names;
}

// The argument to pass, or "" and `out` filled; otherwise the problem.
std::string Argument(const UIBinding& b, const OperationInfo& op, const Value* eventValue, Value& out) {
    const bool given = !std::holds_alternative<std::monostate>(b.argument);
    // The control's value is used only when the binding gives no argument and the operation takes
    // a float; an argument in the binding takes precedence.
    if (!given && eventValue && op.arg == ArgKind::Float && CoerceValue(*eventValue, ArgKind::Float, out))
        return "";
    if (CoerceValue(b.argument, op.arg, out)) return "";
    // Coercion has failed by now, and the order of these tests picks the message: an unwanted
    // argument, then a missing one, then one of the wrong kind.
    if (op.arg == ArgKind::None)
        return b.method + " takes no argument, but the binding gives " + DescribeValue(b.argument);
    if (!given) return b.method + " needs a " + std::string(ArgKindName(op.arg)) + " argument";
    return "the argument (" + DescribeValue(b.argument) + ") does not fit: " + b.method + " takes a " +
           ArgKindName(op.arg);
}

// The problem with one binding on a resolved target, or "".
std::string Check(const UIBinding& b, const Component* target, const Value* eventValue, Value& argument,
                  const OperationInfo*& op) {
    // Cleared first, so a failure before the lookup leaves the caller a null operation.
    op = nullptr;
    if (!target) return "has no target";
    // A Transform target is treated as a reference that named just an object, so a binding cannot
    // call an operation on a Transform.
    if (dynamic_cast<const Transform*>(target)) {
        return "names the object \"" + target->gameObject().name() +
               "\" but no component: add \"component\": \"TypeName\" to the target";
    }
    if (b.method.empty()) return "names no method";
    const TypeInfo& type = target->typeInfo();
    // The lookup uses the target's own type information, so the same method name may mean
    // different operations on different components.
    op = type.FindOperation(b.method);
    if (!op)
        return type.name() + " has no operation \"" + b.method + "\" (it has: " + OperationList(type) + ")";
    return Argument(b, *op, eventValue, argument);
}

}  // namespace

std::string ValidateBindings(const std::vector<UIBinding>& bindings, std::string_view listName,
                             bool passesFloat) {
    // Any float stands for the value the control will pass.
    const Value sample = 0.0f;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UIBinding& b = bindings[i];
        Value argument;
        const OperationInfo* op = nullptr;
        // Only the problem text matters here; the argument and operation are filled in and
        // dropped.
        const std::string problem = Check(b, b.target.get(), passesFloat ? &sample : nullptr, argument, op);
        if (!problem.empty()) return Label(listName, i, b) + ": " + problem;
    }
    return "";
}

void InvokeBindings(const std::vector<UIBinding>& bindings, std::string_view listName, const Component& owner,
                    const Value& eventValue) {
    // A copy: an operation may change the list it was called from (or the owner's fields).
    const std::vector<UIBinding> calls = bindings;
    // An empty event value means the control passes nothing, so a null pointer goes to the check.
    const bool passes = !std::holds_alternative<std::monostate>(eventValue);
    for (size_t i = 0; i < calls.size(); ++i) {
        const UIBinding& b = calls[i];
        // Resolved anew on each turn, because an earlier call in this loop may have destroyed the
        // target.
        Component* target = b.target.get();
        if (!target) continue;  // destroyed since: nothing to call
        Value argument;
        const OperationInfo* op = nullptr;
        const std::string problem = Check(b, target, passes ? &eventValue : nullptr, argument, op);
        if (!problem.empty()) {
            // The owner's path goes into the message because the label alone does not tell which
            // object holds the list.
            Log::Error(owner.typeInfo().name() + " on '" + owner.gameObject().Path() +
                       "': " + Label(listName, i, b) + ": " + problem);
            continue;
        }
        // The operation is not null here: the check returns an empty text only after finding it.
        op->call(*target, argument);
    }
}

}  // namespace engine
