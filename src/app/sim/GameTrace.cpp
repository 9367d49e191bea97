// The game's part of the headless runner: the level state in every frame of the trace and the
// --level option. Registered from a static initialiser, so the runner knows nothing of the game.

#include "app/sim/GameTrace.h"

#include <string>

#include "app/sim/SimRunner.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"

namespace sim {
namespace {

constexpr int kNoLevel = -1;  // the home scene and the feature test scene
constexpr int kLastLevel = 20;

}  // namespace

void AddGameFrameFields(engine::World& /*world*/, nlohmann::json& frame) {
    if (GameManager::Instance)
        frame["gameState"] = GameManager::StateName(GameManager::Instance->gameState);
    else
        frame["gameState"] = nullptr;
}

bool ApplyLevelOption(engine::World& /*world*/, const std::string& value, std::string& error) {
    // An optional minus sign and one or two digits; no blanks, no plus sign, no fraction.
    const size_t digitsFrom = (!value.empty() && value[0] == '-') ? 1 : 0;
    const size_t digits = value.size() - digitsFrom;
    bool wellFormed = digits >= 1 && digits <= 2;
    for (size_t i = digitsFrom; wellFormed && i < value.size(); ++i)
        wellFormed = value[i] >= '0' && value[i] <= '9';
    const int level = wellFormed ? std::stoi(value) : 0;
    if (!wellFormed || level < kNoLevel || level > kLastLevel) {
        error = "the level must be a whole number from -1 to 20 (-1: no level), not \"" + value + "\"";
        return false;
    }
    GlobalValue::levelPlaying = level;
    return true;
}

namespace {

[[maybe_unused]] const bool kGameTraceRegistered = [] {
    AddTraceExtension(&AddGameFrameFields);
    AddSimOption(
        {"level", true, "the level being played, -1 to 20 (GlobalValue.levelPlaying)", &ApplyLevelOption});
    return true;
}();

}  // namespace
}  // namespace sim
