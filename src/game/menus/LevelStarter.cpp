/*
 * Starts a level from the home scene. Both starts click, set levelPlaying and only then request
 * the load, so the new scene's menu finds the right level for its title.
 */
#include "game/menus/LevelStarter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(LevelStarter, "LevelStarter") {
    t.Op("StartLevel", &LevelStarter::StartLevel);
    t.Op("StartTestLevel", &LevelStarter::StartTestLevel);
}

void LevelStarter::StartLevel(int level) {
    // With LevelHighest at 3, level 3 starts and level 4 is refused; a saved value above 20 still
    // stops at 20.
    if (level < 1 || level > 20 || level > GlobalValue::LevelHighest()) {
        Log::Warning("LevelStarter: level " + std::to_string(level) + " is not unlocked (highest " +
                     std::to_string(GlobalValue::LevelHighest()) + ")");
        return;
    }
    SoundManager::Click();
    GlobalValue::levelPlaying = level;
    SceneManager::LoadSceneAsync("Level " + std::to_string(level));
}

void LevelStarter::StartTestLevel() {
    SoundManager::Click();
    GlobalValue::levelPlaying = -1;
    SceneManager::LoadSceneAsync("Test All Features");
}
