// The player's damage, death, checkpoints and finish, and how it meets the level's objects:
// the damage contract, the tags of trigger volumes and solid contacts, the contact hook of
// touched objects and the stand-on event. The checks that need enemies, springs and jump zones
// are in PlayerLevelObjects.cpp.

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"
#include "game/objects/IPlayerStandOn.h"
#include "game/objects/TriggerEvent.h"
#include "game/player/PlayerController.h"

using namespace engine;

namespace {

constexpr const char* kFinishTag = "Finish";
constexpr const char* kDeadzoneTag = "Deadzone";
constexpr const char* kCheckpointTag = "Checkpoint";
constexpr const char* kTurnAroundTag = "TurnAround";
constexpr const char* kStopJetpackTag = "StopJetpack";
/// The checkpoint ray starts this far above the checkpoint and reaches this far down (units).
constexpr float kCheckPointRayLift = 1;
constexpr float kCheckPointRayLength = 100;

}  // namespace

// ---- damage and death ----------------------------------------------------------------------

void PlayerController::TakeDamage(int /*damage*/, Vector2 /*force*/, GameObject* instigator,
                                  Vector3 /*hitPoint*/) {
    // Any hit is decisive. A player swallowed by the flower vanishes with it.
    Die(IsFlowerMonster(instigator));
}

void PlayerController::HitAndDie() {
    if (isDead) return;
    SoundManager::PlaySfx(soundHit);
    Die(false);
}

void PlayerController::Die(bool disappear) {
    // The first report wins: a deadzone and a fall in the same frame ask for one revive.
    if (isDead) return;
    isRunning = false;
    SoundManager::PlaySfx(soundDie);
    isDead = true;
    velocity.x = 0;
    forceStandingRemain = 0;
    // The death clip may move the body from now on.
    if (Animator* a = anim.get()) a->applyRootMotion = true;
    if (isJetpackActived) ActiveJetpack(false);
    isHangingTopPipe = false;  // lets go of a hanging pipe
    if (GameManager::Instance) GameManager::Instance->ShowRevive();
    if (disappear) gameObject().SetActive(false);
}

// ---- trigger volumes and solid contacts ----------------------------------------------------

void PlayerController::OnTriggerEnter(Collider& other) {
    if (!isPlaying || isDead) return;
    GameObject& volume = other.gameObject();
    // Pick-ups, portals and flying enemies react in their contact hook.
    if (auto* contact = volume.GetComponent<TriggerEvent>()) contact->OnContactPlayer();

    if (volume.CompareTag(kFinishTag)) {
        Victory();
    } else if (volume.CompareTag(kDeadzoneTag)) {
        Die(false);
    }
    if (volume.CompareTag(kCheckpointTag)) SetCheckPoint(volume.transform().position());
    if (volume.CompareTag(kTurnAroundTag) && !isSliding && !isJumpingOutFromRope && !isHangingTopPipe)
        inputLastTime = -inputLastTime;
    if (volume.CompareTag(kStopJetpackTag)) ActiveJetpack(false);
    EnterJumpZone(volume);
}

void PlayerController::OnTriggerExit(Collider& other) {
    // Whatever the player's state: a zone left while dead or finished still gives back the time
    // scale.
    LeaveJumpZone(other.gameObject());
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
    GameObject* touched = collision.gameObject();
    if (touched && touched->CompareTag(kDeadzoneTag)) HitAndDie();
}

void PlayerController::ContactPlayer(GameObject& touched) {
    if (auto* contact = touched.GetComponent<TriggerEvent>()) contact->OnContactPlayer();
}

void PlayerController::RaiseStandOnEvent() {
    GameObject* ground = groundHit.gameObject();
    if (!ground) return;
    if (auto* standOn = ground->GetComponent<IPlayerStandOn>()) standOn->OnPlayerStandOn();
}

// ---- checkpoints and finish ----------------------------------------------------------------

void PlayerController::SetCheckPoint(Vector3 pos) {
    if (!GameManager::Instance) return;
    RaycastHit hit;
    // The respawn point lies on the ground under the checkpoint; over a pit the old one stays.
    if (Physics::Raycast(pos + Vector3(0, kCheckPointRayLift, 0), Vector3::down(), hit, kCheckPointRayLength,
                         layerAsGround.value)) {
        GameManager::Instance->checkPoint = hit.point;
    }
}

void PlayerController::Victory() {
    isPlaying = false;
    isRunning = false;
    if (GameManager::Instance) GameManager::Instance->FinishGame();
    if (Animator* a = anim.get()) a->SetBool("victory", true);
}
