#include "game/camera/CameraFollow.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/level/GameManager.h"
#include "game/player/PlayerController.h"

using namespace engine;

REGISTER_COMPONENT(CameraFollow, "CameraFollow") {
    t.Field("offsetPlayer", &CameraFollow::offsetPlayer);
    t.Field("limitCameraUp", &CameraFollow::limitCameraUp);
    t.Field("limitCameraBelow", &CameraFollow::limitCameraBelow);
}

CameraFollow* CameraFollow::Instance = nullptr;

void CameraFollow::Awake() {
    Instance = this;
}

void CameraFollow::OnDestroy() {
    // A later level's camera may already have taken over; only let go of ourselves.
    if (Instance == this) Instance = nullptr;
}

void CameraFollow::Start() {
    MeasureView();
}

void CameraFollow::MeasureView() {
    const Camera* camera = Camera::main();
    if (!camera) {
        Log::Error("CameraFollow on \"" + gameObject().Path() +
                   "\": no main camera (an enabled Camera on an active object tagged \"MainCamera\") to "
                   "measure the view; the camera follows without height limits");
        limitUp = Mathf::Infinity;
        limitBelow = Mathf::NegativeInfinity;
        return;
    }

    // 1. The play plane z = 0 lies this far in front of the camera.
    float depth = -camera->transform().position().z;
    if (!(depth > 0)) {
        std::ostringstream text;
        text << "CameraFollow on \"" << gameObject().Path()
             << "\": the main camera stands at z = " << camera->transform().position().z
             << ", not in front of the play plane (it needs a negative z); the height limits hold for the "
                "view's centre only";
        Log::Error(text.str());
        depth = 0;
    }
    const float ownHeight = transform().position().y;

    // 2-3. The top-right corner of the screen on the play plane.
    const float screenWidth = float(camera->pixelWidth());
    const float screenHeight = float(camera->pixelHeight());
    const float top = camera->ScreenToWorldPoint({screenWidth, screenHeight, depth}).y;
    limitUp = limitCameraUp - (top - ownHeight);

    // 4-5. The bottom-left corner the same way.
    const float bottom = camera->ScreenToWorldPoint({0, 0, depth}).y;
    limitBelow = limitCameraBelow + (ownHeight - bottom);

    if (limitBelow > limitUp) {
        std::ostringstream text;
        text
            << "CameraFollow on \"" << gameObject().Path() << "\": the view is " << (top - bottom)
            << " units high at the play plane, more than the band from limitCameraBelow (" << limitCameraBelow
            << ") to limitCameraUp (" << limitCameraUp
            << "); the camera keeps the bottom edge on its limit while the player is low, the top edge while "
               "the player is high";
        Log::Warning(text.str());
    }
}

Transform* CameraFollow::PlayerTransform() {
    GameManager* manager = GameManager::Instance;
    if (!manager) {
        if (!reportedNoGameManager_) {
            Log::Warning(
                "CameraFollow on \"" + gameObject().Path() +
                "\": no GameManager in the scene, so there is no player to follow; the camera stays put");
            reportedNoGameManager_ = true;
        }
        return nullptr;
    }
    PlayerController* player = manager->Player();
    return player ? &player->transform() : nullptr;
}

float CameraFollow::ClampHeight(float aimY) const {
    if (aimY < limitBelow) return limitBelow;
    return Mathf::Min(aimY, limitUp);
}

void CameraFollow::LateUpdate() {
    const Vector3 position = transform().position();
    // 1. The aim offset, at the camera's own depth.
    offset = {offsetPlayer.x, offsetPlayer.y, position.z};

    // 2. The player; without one the camera stays where it is.
    const Transform* player = PlayerTransform();
    if (!player) return;
    const Vector3 playerPosition = player->position();

    // 3. The wanted position: x follows freely, y stays inside the band, z never changes.
    const Vector3 wanted{playerPosition.x + offset.x, ClampHeight(playerPosition.y + offset.y), offset.z};

    // 4-5. Close a fixed share of the remaining distance (Lerp caps the share to [0, 1]).
    transform().position(Vector3::Lerp(position, wanted, kFollowRate * Time::deltaTime()));
}
