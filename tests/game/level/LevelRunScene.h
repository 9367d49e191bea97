#pragma once

// A whole level run around the real "Player 1" character, the real "Level HUD" and the "Ads"
// facade (fake ads manager): the level's managers, a start point, a checkpoint over ground and
// one over the pit, a pit with a deadzone, a finish, and whatever a test adds. The content is a
// copy of the game's project and templates in a temporary folder, so tests can write their own
// "Level N", "HomeScene" and "Test All Features" scenes for the menus to load.
//
//   x:  -10 ........ 20 | pit 20..24 | 24 ............ 60      ground top at y = 0
//            Checkpoint A at x 3            Finish at x 40
//                         Checkpoint Pit at x 22, over the pit

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/sim/SimRunner.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "game/menus/MenuManager.h"
#include "game/menus/Menu_AskSaveMe.h"
#include "game/player/ControllerInput.h"
#include "game/player/PlayerController.h"
#include "support/TestWorld.h"

namespace level_run {

/// Frame time of these tests: 50 frames a second, both clocks.
constexpr double kDt = 0.02;
/// Frames in `seconds` at kDt.
constexpr int Frames(double seconds) {
    return int(seconds / kDt + 0.5);
}

struct LevelOptions {
    bool testLevel = false;
    /// Objects appended to the scene (a comma-led JSON list), e.g. a probe.
    std::string extra;
    /// Leave out the object tagged "Finish".
    bool noFinish = false;
    /// Where the finish stands.
    float finishX = 40;
    /// The ads facade's object; empty for a level without one.
    std::string ads = R"(, {"id": "ads", "template": "Ads"})";
};

inline std::string LevelSceneJson(const LevelOptions& o) {
    const std::string finish =
        o.noFinish
            ? ""
            : R"(, {"id": "finishVolume", "name": "Finish", "tag": "Finish", "layer": "Ignore Raycast",
           "position": [)" +
                  std::to_string(o.finishX) +
                  R"(, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 4], "isTrigger": true}]})";
    return std::string(R"({"objects": [
        {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "isTestLevel": )") +
           (o.testLevel ? "true" : "false") + R"(}]},
        {"id": "sound", "name": "SoundManager", "components": [{"type": "SoundManager", "musicsGame": "music_game",
            "soundClick": "click", "soundGamefinish": "gamefinish", "soundGameover": "gameover"}]},
        {"id": "holder", "name": "CharacterHolder", "components": [{"type": "CharacterHolder",
            "Characters": [{"template": "Player 1", "component": "PlayerController"}]}]},
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -12],
         "components": [{"type": "Camera"}, {"type": "CameraFollow", "limitCameraBelow": -20, "limitCameraUp": 200}]},
        {"id": "relay", "name": "Controls", "components": [{"type": "ControllerInput"}]},
        {"id": "start", "name": "Startpoint", "position": [0, 0, 0]},
        {"id": "groundA", "name": "Ground A", "layer": "Ground", "position": [5, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [30, 1, 4]}]},
        {"id": "groundB", "name": "Ground B", "layer": "Ground", "position": [42, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [36, 1, 4]}]},
        {"id": "pitDeadzone", "name": "Pit Deadzone", "tag": "Deadzone", "layer": "Ignore Raycast",
         "position": [22, -2, 0], "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}]},
        {"id": "checkpointA", "name": "Checkpoint A", "tag": "Checkpoint", "layer": "Ignore Raycast",
         "position": [3, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.4, 3, 4], "isTrigger": true}]},
        {"id": "checkpointPit", "name": "Checkpoint Pit", "tag": "Checkpoint", "layer": "Ignore Raycast",
         "position": [22, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.4, 3, 4], "isTrigger": true}]},
        {"id": "player", "template": "Player 1"},
        {"id": "hud", "template": "Level HUD"})" +
           o.ads + finish + o.extra + "]}";
}

class LevelRun : public testing_support::TestWorld {
protected:
    LevelRun() : TestWorld(Content()) {
        GlobalValue::levelPlaying = -1;
        GlobalValue::isSound = true;
        GlobalValue::isMusic = true;
    }
    ~LevelRun() override {
        GlobalValue::levelPlaying = -1;
        GlobalValue::isSound = true;
        GlobalValue::isMusic = true;
        engine::Time::timeScale(1);
    }

    /// The game's project and templates, copied once into a folder of the test run.
    static const std::filesystem::path& Content() {
        static testing_support::TempDir dir;
        static bool copied = false;
        if (!copied) {
            copied = true;
            const std::filesystem::path source = BRAMBLEO_CONTENT_DIR;
            std::filesystem::copy_file(source / "project.json", dir.path() / "project.json");
            std::filesystem::copy(source / "templates", dir.path() / "templates",
                                  std::filesystem::copy_options::recursive);
            std::filesystem::create_directories(dir.path() / "scenes");
        }
        return dir.path();
    }
    /// Writes the scene `name` ("Level 3", "HomeScene", ...) into the content folder.
    static void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(Content() / "scenes" / (name + ".json"), std::ios::binary) << json;
    }

    /// A new world for the next row of a table; the old one goes first, so no world is left
    /// pointing at a deleted one.
    void FreshWorld() {
        world.reset();
        world = std::make_unique<engine::World>(engine::World::Options{Content(), {}});
    }
    /// Writes the level `name` with `options`, plays it as level `levelPlaying` and runs its first
    /// frame.
    void StartLevel(const std::string& name, int levelPlaying, const LevelOptions& options = {}) {
        WriteScene(name, LevelSceneJson(options));
        GlobalValue::levelPlaying = levelPlaying;
        std::string error;
        ASSERT_TRUE(world->LoadSceneNow(name, &error)) << error;
        Step();
        ASSERT_NE(Player(), nullptr);
    }

    void Step(int frames = 1) { TestWorld::Step(frames, kDt); }

    GameManager& gm() { return *GameManager::Instance; }
    MenuManager& menu() { return *MenuManager::Instance; }
    PlayerController* Player() { return GameManager::Instance ? GameManager::Instance->Player() : nullptr; }
    engine::GameObject* Object(const std::string& path) { return world->FindObject(path); }
    /// Whether the object at `path` under the HUD root is shown ("Revive Offer", "HUD/Pause").
    bool Shown(const std::string& hudPath) {
        engine::GameObject* o = world->FindObject("Level HUD/" + hudPath);
        return o && o->activeInHierarchy();
    }
    Menu_AskSaveMe* Offer() {
        engine::GameObject* panel = menu().askForContinue.get();
        return panel ? panel->GetComponent<Menu_AskSaveMe>() : nullptr;
    }
    std::string TimerText() { return Offer() && Offer()->timerTxt ? Offer()->timerTxt->text : "<none>"; }
    /// A pointer press and release on the HUD object at `hudPath`, through the UI, processed at
    /// the next frame.
    void Click(const std::string& hudPath) {
        std::string error;
        ASSERT_TRUE(sim::ClickObject(*world, "Level HUD/" + hudPath, error)) << error;
    }
    /// Any hit kills the player.
    void Kill() { Player()->TakeDamage(1, engine::Vector2(), nullptr, engine::Vector3()); }
    /// Walks the player right until its x passes `x` (at most `maxSeconds`), then stops it.
    void WalkRightPast(float x, double maxSeconds = 5) {
        ControllerInput::Instance->MoveRight();
        for (int i = 0; i < Frames(maxSeconds) && Player()->transform().position().x < x; ++i) Step();
        ControllerInput::Instance->StopMove(1);
    }
};

}  // namespace level_run
