/*
 * Empties the preference store before it requests the load of the active scene, so the reloaded
 * scene reads each saved value at its default.
 */
#include "game/level/ResetData.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(ResetData, "ResetData") {
    t.Op("Reset", &ResetData::Reset);
}

void ResetData::Reset() {
    PlayerPrefs::DeleteAll();
    SoundManager::Click();
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneBuildIndex());
    Log::Info("RESETED ALL DATA!");
}
