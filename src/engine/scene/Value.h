#pragma once

#include <string>
#include <variant>

namespace engine {

/// The argument of an operation called by name (UI bindings, animation events, the sim's
/// `call` action): nothing, a bool, an int, a float or a text.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgKind { None, Bool, Int, Float, Text };

const char* ArgKindName(ArgKind kind);

/// Converts `value` for an operation taking `kind`. Ints widen to floats; nothing else converts.
/// Returns false when the value does not fit.
bool CoerceValue(const Value& value, ArgKind kind, Value& out);

} // namespace engine
