// The player's part of each trace frame: where it is, how it moves and every flag it has.

#include <nlohmann/json.hpp>

#include "app/sim/SimRunner.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/level/GameManager.h"
#include "game/player/PlayerController.h"

namespace {

// The switch has no default; the return after it covers a value outside the four named states.
const char* StateName(PlayerState s) {
    switch (s) {
    case PlayerState::Ground: return "Ground";
    case PlayerState::Water: return "Water";
    case PlayerState::Jetpack: return "Jetpack";
    case PlayerState::Windy: return "Windy";
    }
    return "Ground";
}

nlohmann::json V3(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
nlohmann::json V2(const engine::Vector2& v) { return nlohmann::json::array({v.x, v.y}); }

// Trace extension that writes the "player" and "camera" keys. With a GameManager present its
// Player() is the answer, even when that is null; the scene is searched only when there is no
// GameManager.
void AddPlayer(engine::World& world, nlohmann::json& frame) {
    PlayerController* p = GameManager::Instance ? GameManager::Instance->Player()
                                                : world.FindObjectOfType<PlayerController>();
    if (!p) {
        // The key is written as null rather than left out, so a reader of the trace finds "player"
        // in every frame.
        frame["player"] = nullptr;
    } else {
        nlohmann::json j;
        j["position"] = V3(p->transform().position());
        j["velocity"] = V2(p->velocity);
        j["input"] = V2(p->input);
        j["inputLastTime"] = V2(p->inputLastTime);
        j["PlayerState"] = StateName(p->PlayerState);
        // Two names only: any state other than ClimbingLedge is traced as "None".
        j["climbingState"] = p->climbingState == PlayerController::ClimbingState::ClimbingLedge ? "ClimbingLedge" : "None";
        // Every bool field, by its field name.
        j["isWallSliding"] = p->isWallSliding;
        j["isGrounded"] = p->isGrounded;
        j["isPlaying"] = p->isPlaying;
        j["isSliding"] = p->isSliding;
        j["isDead"] = p->isDead;
        // Read through a method, unlike its neighbours, but traced under the same plain name.
        j["isInJumpZone"] = p->isInJumpZone();
        j["isRunning"] = p->isRunning;
        j["useOverrideParameter"] = p->useOverrideParameter;
        j["isUsingPatachute"] = p->isUsingPatachute;
        j["allowGrabWall"] = p->allowGrabWall;
        j["isFallingFromWall"] = p->isFallingFromWall;
        j["isJetpackActived"] = p->isJetpackActived;
        j["isUsingJetpack"] = p->isUsingJetpack;
        j["isGrabingRope"] = p->isGrabingRope;
        j["isJumpingOutFromRope"] = p->isJumpingOutFromRope;
        j["isMovingInPipe"] = p->isMovingInPipe;
        j["isHangingTopPipe"] = p->isHangingTopPipe;
        frame["player"] = j;
    }
    engine::Camera* cam = engine::Camera::main();
    // The explicit json(nullptr) gives both branches of the conditional one type.
    frame["camera"] = cam ? V3(cam->transform().position()) : nlohmann::json(nullptr);
}

// Runs during static initialisation, before main, so the runner needs no reference to this code.
// The lambda returns a value only because a variable needs an initialiser.
[[maybe_unused]] const bool kRegistered = [] {
    sim::AddTraceExtension(&AddPlayer);
    return true;
}();

} // namespace
