// The player's side of the level objects: landing on enemies and springs, the enemy ahead, the
// head bump into blocks, who counts as a flower monster, the jump zones, and the two attacks.

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/objects/Block.h"
#include "game/objects/EnemyFlowerMonster.h"
#include "game/objects/JumpZoneObj.h"
#include "game/objects/SimpleEnemy.h"
#include "game/objects/TheSpring.h"
#include "game/player/MeleeAttack.h"
#include "game/player/PlayerController.h"
#include "game/player/RangeAttack.h"

using namespace engine;

namespace {
/// The hop off a stomped enemy, units.
constexpr float kStompBounceHeight = 0.5f;
/// How far ahead the enemy check looks, units.
constexpr float kEnemyAheadDistance = 0.1f;
/// The time scale of a slow-motion jump zone.
constexpr float kSlowMotion = 0.1f;
}  // namespace

// ---- landing -----------------------------------------------------------------------------------

void PlayerController::CheckEnemy() {
    GameObject* ground = groundHit.gameObject();
    auto* enemy = ground ? ground->GetComponent<SimpleEnemy>() : nullptr;
    if (!enemy) return;
    if (enemy->canBeKillWhenPlayerJumpOn) {
        enemy->Kill();
        Jump(kStompBounceHeight);
    } else {
        HitAndDie();
    }
}

void PlayerController::CheckSpring() {
    GameObject* ground = groundHit.gameObject();
    auto* spring = ground ? ground->GetComponent<TheSpring>() : nullptr;
    if (!spring) return;
    spring->Action();
    Jump(spring->pushHeight);
}

// ---- running into enemies ----------------------------------------------------------------------

void PlayerController::CheckEnemyAhead() {
    const CharacterController* cc = characterController();
    if (!cc) return;
    const int enemyLayer = LayerMask::NameToLayer("Enemy");
    if (enemyLayer < 0) return;
    const Vector3 origin = transform().position() + Vector3(0, cc->height * 0.5f, 0);
    const Vector3 facing = isFacingRight() ? Vector3::right() : Vector3::left();
    RaycastHit hit;
    if (Physics::SphereCast(origin, cc->radius, facing, hit, kEnemyAheadDistance, 1u << enemyLayer))
        HitAndDie();
}

// ---- blocks ------------------------------------------------------------------------------------

void PlayerController::CheckBlockBrick(GameObject& obj) {
    if (auto* block = obj.GetComponent<Block>()) block->BoxHit();
}

// ---- damage ------------------------------------------------------------------------------------

bool PlayerController::IsFlowerMonster(const GameObject* instigator) const {
    return instigator && instigator->GetComponent<EnemyFlowerMonster>();
}

// ---- jump zones --------------------------------------------------------------------------------

void PlayerController::EnterJumpZone(GameObject& volume) {
    auto* zone = volume.GetComponent<JumpZoneObj>();
    // A zone just left stays shut until the player has landed.
    if (!zone || lastJumpZoneObj == zone) return;
    isInJumpZone_ = true;
    zone->SetState(true);
    if (zone->slowMotion) Time::timeScale(kSlowMotion);
}

void PlayerController::LeaveJumpZone(GameObject& volume) {
    auto* zone = volume.GetComponent<JumpZoneObj>();
    if (!zone) return;
    isInJumpZone_ = false;
    zone->SetState(false);
    if (velocity.y > 0) zone->SetStateJump();  // jumped out of it
    lastJumpZoneObj = Ref<JumpZoneObj>(zone);
    Time::timeScale(1);
}

// ---- attacks -----------------------------------------------------------------------------------

void PlayerController::RangeAttack() {
    ::RangeAttack* attack = rangeAttack.get();
    if (isHangingTopPipe || isGrabingRope || isSliding || climbingState == ClimbingState::ClimbingLedge ||
        !isPlaying || !attack) {
        return;
    }
    if (!attack->Fire(isFacingRight() ? Vector2(1, 0) : Vector2(-1, 0))) return;
    if (Animator* a = anim.get()) a->SetTrigger("throw");
}

void PlayerController::MeleeAttack() {
    ::MeleeAttack* attack = meleeAttack.get();
    if (!isPlaying || isHangingTopPipe || isGrabingRope || isSliding ||
        climbingState == ClimbingState::ClimbingLedge || isUsingJetpack ||
        PlayerState == ::PlayerState::Windy || !attack) {
        return;
    }
    if (!attack->Attack()) return;
    if (Animator* a = anim.get()) a->SetTrigger("meleeAttack");
    forceStandingRemain = attack->standingTime;
}
