#pragma once

// A small level around the real "Player 1" character: a GameManager on a test level, the sound
// player, the follow camera, the input relay, a start point, flat ground and whatever a test adds.

#include <string>

#include "engine/scene/World.h"
#include "game/level/GameManager.h"
#include "game/player/ControllerInput.h"
#include "game/player/PlayerController.h"
#include "support/TestWorld.h"

namespace player_test {

inline const std::string kBase = R"(
    {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "isTestLevel": true}]},
    {"id": "sound", "name": "SoundManager", "components": [{"type": "SoundManager"}]},
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -12],
     "components": [{"type": "Camera"}, {"type": "CameraFollow", "limitCameraBelow": -20, "limitCameraUp": 200}]},
    {"id": "relay", "name": "Controls", "components": [{"type": "ControllerInput"}]},
    {"id": "start", "name": "Startpoint", "position": [0, 0, 0]},
    {"id": "ground", "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [400, 1, 4]}]},
    {"id": "player", "template": "Player 1"}
)";

class PlayerScene : public testing_support::TestWorld {
protected:
    PlayerScene() : TestWorld(BRAMBLEO_CONTENT_DIR) {}

    /// Loads a level named `sceneName` with the base objects and `extra` (a comma-led list of
    /// objects), then runs one frame so the game state is Playing.
    void Load(const std::string& extra = "", const std::string& sceneName = "Player Test") {
        const auto file = dir.Write(sceneName + ".json", "{\"objects\": [" + kBase + extra + "]}");
        std::string error;
        ASSERT_TRUE(world->LoadSceneFileNow(file, &error)) << error;
        Step();
        ASSERT_NE(Player(), nullptr);
    }
    PlayerController* Player() { return GameManager::Instance ? GameManager::Instance->Player() : nullptr; }
    engine::Vector3 Position() { return Player()->transform().position(); }
    ControllerInput& Relay() { return *ControllerInput::Instance; }
    void Key(engine::KeyCode key, bool down) { world->input().QueueKey(key, down); }

    /// Steps until the player stands still on the ground again (or `maxSeconds` pass), keeping
    /// the highest height it reached.
    float PeakUntilLanded(double dt, double maxSeconds = 3) {
        float peak = Position().y;
        const int frames = int(maxSeconds / dt);
        for (int i = 0; i < frames; ++i) {
            Step(1, dt);
            peak = std::max(peak, Position().y);
            if (i > 2 && Player()->isGrounded) break;
        }
        return peak;
    }

    testing_support::TempDir dir;
};

} // namespace player_test
