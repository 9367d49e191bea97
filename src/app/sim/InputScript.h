#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Value.h"

namespace sim {

/// One line of an input script.
struct InputAction {
    enum class Kind { Press, Release, Tap, Click, Call };
    Kind kind = Kind::Press;
    int line = 0;
    /// When: seconds of unscaled time, or a frame number (`@N`), never both.
    std::optional<double> seconds;
    std::optional<long> frame;
    engine::KeyCode key = engine::KeyCode::None;
    std::string path;          // Click: the object path
    std::string typeName;      // Call: the component type
    std::string operation;     // Call: the operation
    engine::Value argument;    // Call: the argument
};

/// Reads an input script: one action a line, `#` starts a comment.
///
///     <seconds> press|release|tap KEY
///     <seconds> click OBJECT/PATH
///     <seconds> call Type.Operation [argument]
///     @<frame> ...                      (a frame number instead of seconds)
///
/// Returns false with `error` naming the file and line of the first bad line.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<InputAction>& out,
                      std::string& error);

} // namespace sim
