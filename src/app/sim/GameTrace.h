#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace sim {

/// Adds the game's fields to a frame of the trace: "gameState", the level's state by name
/// ("Playing"), or null when the scene has no GameManager.
void AddGameFrameFields(engine::World& world, nlohmann::json& frame);

/// `--level N`: sets the level being played (GlobalValue::levelPlaying) before the scene starts.
/// N is a whole number from -1 (no level: the home and test scenes) to 20. Returns false with
/// `error` set for anything else.
bool ApplyLevelOption(engine::World& world, const std::string& value, std::string& error);

}  // namespace sim
