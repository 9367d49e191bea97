/*
 * Names argument kinds for messages and fits a Value to the kind an operation declares, so that
 * the stored alternative matches what the call extracts.
 */
#include "engine/scene/Value.h"

namespace engine {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Text: return "text";
    }
    return "?";
}

bool CoerceValue(const Value& value, ArgKind kind, Value& out) {
    switch (kind) {
    case ArgKind::None:
        // Here `out` is reset even when the result is false; the other kinds leave it untouched on
        // failure.
        out = std::monostate{};
        return std::holds_alternative<std::monostate>(value);
    case ArgKind::Bool:
        if (!std::holds_alternative<bool>(value)) return false;
        out = value;
        return true;
    case ArgKind::Int:
        if (!std::holds_alternative<int>(value)) return false;
        out = value;
        return true;
    case ArgKind::Float:
        // The only conversion made: int 3 becomes 3.0f. A float is not accepted for Int, which
        // avoids silent truncation.
        if (const int* i = std::get_if<int>(&value)) {
            out = float(*i);
            return true;
        }
        if (!std::holds_alternative<float>(value)) return false;
        out = value;
        return true;
    case ArgKind::Text:
        if (!std::holds_alternative<std::string>(value)) return false;
        out = value;
        return true;
    }
    return false;
}

} // namespace engine
