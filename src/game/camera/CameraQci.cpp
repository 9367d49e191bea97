#include "game/camera/CameraQci.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "game/camera/VirtualCamera.h"

using namespace engine;

REGISTER_COMPONENT(CameraQci, "CameraQci") {
    t.Field("Cinem", &CameraQci::Cinem);
}

namespace {

// Spawned copies of the character templates "Player 1" to "Player 4" carry these names; the
// first one found wins.
constexpr const char* kSpawnedPlayerNames[] = {"Player 1(Clone)", "Player 2(Clone)", "Player 3(Clone)",
                                               "Player 4(Clone)"};

}  // namespace

void CameraQci::Start() {
    if (!Cinem) {
        Log::Error("CameraQci on \"" + gameObject().Path() +
                   "\": Cinem (the virtual camera to aim at the player) is not set; the camera will not "
                   "follow the player");
    }
}

GameObject* CameraQci::FindSpawnedPlayer() {
    for (const char* name : kSpawnedPlayerNames) {
        if (GameObject* found = GameObject::Find(name)) return found;
    }
    return nullptr;
}

void CameraQci::FixedUpdate() {
    GameObject* found = FindSpawnedPlayer();
    Player = found;
    // No player yet (or between a death and the respawn): the rig keeps its targets.
    if (!found) return;
    VirtualCamera* rig = Cinem.get();
    if (!rig) return;
    rig->follow = &found->transform();
    rig->lookAt = &found->transform();
}
