#pragma once

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"
#include "engine/time/Routine.h"
#include "game/objects/ICanTakeDamage.h"
#include "game/player/PlayerParameter.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
class LineRenderer;
class ParticleSystem;
} // namespace engine

class WaterChecker;
class PlayerOverrideParametersChecker;
class RangeAttack;
class MeleeAttack;
class JumpZoneObj;
class RopePoint;

/// The player character: kinematic movement on the play plane (z = 0), jumps, slides, slopes,
/// the screen-top ceiling, facing, and the special modes woven into one per-frame loop. The
/// player's origin is at its feet. Speeds in units/s, gravity in units/s² (negative).
///
/// The loop's steps that belong to modes built elsewhere (wall slide and ledges, pipes, ropes,
/// hanging pipes, the jetpack, attacks, riding, damage and contact checks) are private steps of
/// this class named after what they do; see PlayerController.cpp for which are filled in.
class PlayerController final : public engine::Component, public ICanTakeDamage {
    /// The jetpack pick-up straps the jetpack on (ActiveJetpack).
    friend class ItemJetpack;

public:
    enum class ClimbingState { None = 0, ClimbingLedge = 1 };

    // ---- fields, in declaration order ----------------------------------------------------
    engine::Vector3 finalPos;
    int playerID = 1;
    float gravity = -35;
    ::PlayerState PlayerState = ::PlayerState::Ground;
    engine::Ref<engine::GameObject> trailFX;
    float slidingTime = 1;
    float slidingCapsultHeight = 0.8f;
    float originalCharHeight = 0;
    float originalCharCenterY = 0;
    engine::LayerMask layerAsGround;
    engine::LayerMask layerAsWall;
    engine::LayerMask layerCheckHitHead;
    float wallSlidingSpeed = 0.5f;
    float wallStickTime = 0.25f;
    float wallStickTimeCounter = 0;
    engine::Vector2 wallSlidingJumpForce{6, 3};
    bool isWallSliding = false;
    engine::Ref<engine::GameObject> breathBubbleFX;
    engine::Ref<engine::GameObject> bubbleTrailFX;
    float breathBubbleMin = 1;
    float breathBubbleMax = 3;
    std::vector<const engine::AudioClip*> waterSwimSounds;
    float waterSwimSoundVolume = 0.35f;
    engine::Ref<engine::CharacterController> characterController_;
    engine::Vector2 velocity;
    engine::Vector2 input;
    engine::Vector2 inputLastTime{1, 0};
    bool isGrounded = false;
    engine::Ref<engine::Animator> anim;
    bool isPlaying = true;
    bool isSliding = false;
    bool isDead = false;
    float velocityXSmoothing = 0;
    float accelerationTimeAirborne = 0.2f;
    float accelerationTimeGroundedRun = 0.3f;
    float accelerationTimeGroundedSliding = 1;
    const engine::AudioClip* soundFootStep = nullptr;
    float soundFootStepVolume = 0.5f;
    const engine::AudioClip* soundJump = nullptr;
    const engine::AudioClip* soundHit = nullptr;
    const engine::AudioClip* soundDie = nullptr;
    const engine::AudioClip* soundSlide = nullptr;
    bool isInJumpZone_ = false;
    float accGrounedOverride_ = 0;
    PlayerParameter GroundParameter;
    PlayerParameter WaterZoneParameter;
    float moveSpeed = 0;
    float runSpeed = 6;
    float maxJumpHeight = 0;
    float minJumpHeight = 0;
    bool isRunning = false;
    engine::Ref<WaterChecker> waterChecker;
    PlayerParameter overrideZoneParameter;
    bool useOverrideParameter = false;
    engine::Ref<PlayerOverrideParametersChecker> playerOverrideParametersChecker;
    bool isUsingPatachute = false;
    float extraForceSpeed = 0;
    engine::Vector3 m_LastGroundPos;
    float m_LastAngle = 0;
    engine::Ref<engine::GameObject> m_CurrentTarget;
    engine::Vector3 DeltaPos_;
    float DeltaYAngle_ = 0;
    bool allowGrabWall = true;
    bool isFallingFromWall = false;
    engine::Ref<::RangeAttack> rangeAttack;
    engine::Ref<::MeleeAttack> meleeAttack;
    float forceStandingRemain = 0;
    engine::RaycastHit groundHit;
    float pushPower = 2;
    engine::Vector3 moveDirection;
    engine::Ref<JumpZoneObj> lastJumpZoneObj;
    float leftButtonCoolerTime = 0.5f;
    float rightButtonCoolerTime = 0.5f;
    int leftButtonCount = 0;
    int rightButtonCount = 0;
    engine::LayerMask layersCanGrab;
    ClimbingState climbingState = ClimbingState::None;
    engine::Vector3 climbOffsetPos{0, 1.3f, 0};
    float climbingLedgeTime = 1;
    engine::Ref<engine::GameObject> verticalChecker;
    float verticalCheckDistance = 0.5f;
    engine::Vector3 climbLCOffsetPos{0, 1, 0};
    float climbingLBObjTime = 1;
    engine::Ref<engine::GameObject> ledgeTarget;
    engine::Vector3 ledgePoint;
    float jetForce = 5;
    float jetpackDrainTimeOut = 5;
    float jetpackRemainTime = 0;
    engine::Ref<engine::GameObject> jetpackObj;
    const engine::AudioClip* jetpackSound = nullptr;
    float jetpackSoundVolume = 0.5f;
    engine::Ref<engine::AudioSource> jetpackAScr;
    std::vector<engine::Ref<engine::ParticleSystem>> jetpackEmission;
    engine::Ref<engine::GameObject> jetpackReleaseObj;
    bool isJetpackActived = false;
    bool isUsingJetpack = false;
    engine::Vector3 rotateAxis{0, 0, 1};
    float speed = 100;
    float releaseForce = 10;
    float distance = 0;
    float releasePointY = 0;
    float ropeCheckRadius = 6;
    engine::Vector2 grabOffset{0, 1.6f};
    engine::Ref<engine::LineRenderer> ropeRenderer;
    const engine::AudioClip* soundGrap = nullptr;
    const engine::AudioClip* soundRopeJump = nullptr;
    bool isGrabingRope = false;
    engine::Ref<RopePoint> currentAvailableRope;
    engine::LayerMask layerAsRope;
    engine::Ref<RopePoint> lastRopePointObj;
    bool isJumpingOutFromRope = false;
    bool isMovingInPipe = false;
    float movingPipeSpeed = 1.5f;
    engine::RoutineHandle MovingInPipeCoWork;
    engine::LayerMask layerTopPipe;
    bool isHangingTopPipe = false;
    engine::Vector2 hangingOffset{0, -1.2f};
    float hangingMoveSpeed = 3;

    // ---- properties ----------------------------------------------------------------------
    engine::CharacterController* characterController() const { return characterController_.get(); }
    bool isInJumpZone() const { return isInJumpZone_; }
    void isInJumpZone(bool value) { isInJumpZone_ = value; }
    float accGrounedOverride() const { return accGrounedOverride_; }
    void accGrounedOverride(float value) { accGrounedOverride_ = value; }
    engine::Vector3 DeltaPos() const { return DeltaPos_; }
    float DeltaYAngle() const { return DeltaYAngle_; }
    bool isFacingRight() const { return inputLastTime.x > 0; }

    // ---- operations ----------------------------------------------------------------------
    /// -1: a jump the player asked for (sound, the set's heights); otherwise a height in units
    /// asked for by the game (a stomp bounce, a spring), without sound.
    void Jump(float newForce);
    /// The jump button was released: cuts the rise to a short hop.
    void JumpOff();
    void SlideOn();
    void SlideOff();
    void AddHorizontalForce(float _speed) { extraForceSpeed = _speed; }
    void animSetSpeed(float value);
    void FootStep();
    void MoveUp();

    void MoveLeft();
    void MoveRight();
    void MoveDown();
    /// -1 from the left control, 1 from the right one.
    void StopMove(int fromDirection);
    void MoveLeftTap();
    void MoveRightTap();

    /// Loads the active movement set (zone, water or land) and stops running.
    void SetupParameter();
    /// Records a zone's set and mode; callers follow it with SetupParameter().
    void SetOverrideParameter(const PlayerParameter& _override, bool isUsed, ::PlayerState _zone);
    /// Leaving a zone: back to land, parachute closed.
    void ExitZoneEvent();
    void SetParachute(bool useParachute) { isUsingPatachute = useParachute; }

    // Hooks filled by the modes that come with later level objects.
    void UseJetpack(bool use);
    void RangeAttack();
    void MeleeAttack();

    // ---- engine callbacks ----------------------------------------------------------------
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
    /// The tag reactions of trigger volumes ("Finish", "Deadzone", "Checkpoint", "TurnAround",
    /// "StopJetpack"), their contact hook and jump zones; ignored while dead or not playing.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Leaving a jump zone.
    void OnTriggerExit(engine::Collider& other) override;
    /// A solid contact with an object tagged "Deadzone" kills.
    void OnCollisionEnter(const engine::Collision& collision) override;

    // ---- damage, death, checkpoints and finish (PlayerDamage.cpp) ---------------------------
    /// Any hit kills at once, whatever its amount, force or point; a flower monster's bite
    /// (the instigator carries one) also hides the player. A missing instigator kills plainly.
    void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                    engine::Vector3 hitPoint) override;
    /// Sets GameManager's respawn point to the ground under `pos` (a ray from 1 unit above it,
    /// 100 units down, against layerAsGround); over a bottomless spot the old point stays.
    void SetCheckPoint(engine::Vector3 pos);
    /// The finish: the player stops for good and the level's finish chain starts.
    void Victory();

    /// A fatal hit: the hit sound, then death. Nothing once dead.
    void HitAndDie();
    /// Death: the first call wins; `disappear` hides the player's object (a flower's bite).
    void Die(bool disappear);

private:
    /// Step 3 of the frame; false when it ended the frame early.
    bool MovementStep();
    void CheckGround();
    void GetSlopeVelocity(engine::Vector2& vel) const;
    void CheckLimitPos(engine::Vector2& vel);
    void HandleAnimation();
    void HandleInput();
    void CheckDoubleTap();
    void CheckBlockBrick(engine::GameObject& obj);
    void Flip();
    void SwimStroke(float height);
    void ApplyWindFloor();
    void CheckWaterArea();
    engine::Routine BreathBubbleCo();

    // Steps of the loop that belong to the modes and level objects built with them (see
    // PlayerModeHooks.cpp): each does nothing until its mode exists.
    void RopeSwingStep();
    void RopeSearch();
    void GrabRope();
    void ReleaseRope();
    void CheckWallSlide();
    void WallJump();
    bool CheckLowLedge();
    void CheckLedge();
    void CheckStillUnderTopPipe();
    void CheckGrabTopPipe();
    void JetpackThrustStep();
    void JetpackEffectsStep();
    void Ride(engine::GameObject* carrier);
    void CheckEnemy();
    void CheckSpring();
    void CheckEnemyAhead();
    void RaiseStandOnEvent();
    void ContactPlayer(engine::GameObject& touched);
    /// Whether the instigator of a hit is a flower monster (a bitten player vanishes).
    bool IsFlowerMonster(const engine::GameObject* instigator) const;
    /// The jump-zone steps of entering and leaving a trigger volume that carries a jump zone.
    void EnterJumpZone(engine::GameObject& volume);
    void LeaveJumpZone(engine::GameObject& volume);
    /// Picks up (true) or drops (false) the jetpack.
    void ActiveJetpack(bool active);
};
