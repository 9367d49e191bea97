#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace sim {

/// Runs the headless runner with command-line arguments (without the program name). Writes
/// the trace where --trace says, errors to `err`. Returns the exit code: 0 for a finished run,
/// 2 for bad arguments, bad content or a bad input script.
int RunSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Something the game adds to every frame of the trace (the game state, the player). Called
/// after the frame with the frame's JSON object.
using TraceExtension = std::function<void(engine::World& world, nlohmann::json& frame)>;
void AddTraceExtension(TraceExtension extension);

/// Something the game does with an option of its own before the scene loads (for example
/// `--level N`). Returns false with `error` set when the value is bad.
struct SimOption {
    std::string name;       // without the dashes
    bool takesValue = true;
    std::string help;
    std::function<bool(engine::World& world, const std::string& value, std::string& error)> apply;
};
void AddSimOption(SimOption option);

/// Clicks a UI object by its path the way a finger would: a press and a release at the centre
/// of its rectangle, through the normal input path. False with `error` when it cannot be found.
bool ClickObject(engine::World& world, const std::string& path, std::string& error);

} // namespace sim
