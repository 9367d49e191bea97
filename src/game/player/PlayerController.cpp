// The player's per-frame loop: movement, ground probe, jumps, slides, slopes, the screen-top
// ceiling, facing, the play-plane lock, animation parameters and capsule contacts.

#include "game/player/PlayerController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/camera/CameraFollow.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"
#include "game/player/MeleeAttack.h"
#include "game/player/PlayerOverrideParametersChecker.h"
#include "game/player/RangeAttack.h"
#include "game/player/WaterChecker.h"

using namespace engine;

namespace {

bool Playing() {
    return GameManager::Instance && GameManager::Instance->gameState == GameManager::GameState::Playing;
}

/// |dt| below max(1e-6 |dt|, 8 × the smallest float): the frame loop's "no time passed".
bool NoTimePassed(float dt) { return Mathf::Approximately(dt, 0.0f); }

} // namespace

// ---- first frame -------------------------------------------------------------------------------

void PlayerController::Start() {
    const Vector3 p = transform().position();
    transform().position(Vector3(p.x, p.y, 0));

    characterController_ = Ref<CharacterController>(GetComponent<CharacterController>());
    anim = Ref<Animator>(GetComponent<Animator>());
    if (!characterController_) Log::Error("PlayerController on '" + name() + "' has no CharacterController");
    if (!anim) Log::Warning("PlayerController on '" + name() + "' has no Animator");

    transform().forward(isFacingRight() ? Vector3(1, 0, 0) : Vector3(-1, 0, 0));
    if (CharacterController* cc = characterController()) {
        originalCharHeight = cc->height;
        originalCharCenterY = cc->center.y;
    }

    // The jetpack waits on the back, switched off, with its loop already running silently.
    if (GameObject* jet = jetpackObj.get()) jet->SetActive(false);
    if (AudioSource* source = gameObject().AddComponent<AudioSource>()) {
        source->clip = jetpackSound;
        source->volume(0);
        source->loop = true;
        if (jetpackSound) source->Play();
        jetpackAScr = Ref<AudioSource>(source);
    }

    // Either attack may be absent.
    rangeAttack = Ref<::RangeAttack>(GetComponent<::RangeAttack>());
    meleeAttack = Ref<::MeleeAttack>(GetComponent<::MeleeAttack>());
    waterChecker = Ref<WaterChecker>(GetComponent<WaterChecker>());
    ropeRenderer = Ref<LineRenderer>(GetComponent<LineRenderer>());
    playerOverrideParametersChecker =
        Ref<PlayerOverrideParametersChecker>(GetComponent<PlayerOverrideParametersChecker>());

    SetupParameter();
    StartCoroutine(BreathBubbleCo());
}

// ---- every frame -------------------------------------------------------------------------------

void PlayerController::Update() {
    // 1. The pipe routine moves the player while it travels.
    if (isMovingInPipe) return;

    // 2. The mode decides how the player moves this frame.
    if (isGrabingRope) {
        RopeSwingStep();
    } else if (climbingState == ClimbingState::ClimbingLedge) {
        // The climbing routine places the player.
    } else {
        // 3. The movement step; it may end the frame early.
        if (!MovementStep()) return;
    }

    HandleInput();     // 4
    HandleAnimation(); // 5
    CheckDoubleTap();  // 6

    // 7. Trails.
    if (GameObject* bubbles = bubbleTrailFX.get()) bubbles->SetActive(PlayerState == ::PlayerState::Water);
    if (GameObject* trail = trailFX.get()) trail->SetActive(isRunning && PlayerState != ::PlayerState::Water);

    // 8. On the ground: the jump zone and the wall stick reset, and what we stand on hears of it.
    if (isGrounded) {
        isInJumpZone_ = false;
        wallStickTimeCounter = wallStickTime;
        RaiseStandOnEvent();
    }

    // 9. The rope is drawn only while swinging.
    if (LineRenderer* rope = ropeRenderer.get()) rope->enabled(isGrabingRope);

    RopeSearch(); // 10

    // 11. Ledges, only on land, not thrusting, not held still and not already climbing.
    if (!isUsingJetpack && PlayerState == ::PlayerState::Ground && forceStandingRemain <= 0 &&
        climbingState == ClimbingState::None) {
        if (isGrounded) {
            const bool climbing = CheckLowLedge();
            if (!climbing && !isGrounded) CheckLedge();
        } else if (velocity.y < 0) {
            CheckLedge();
        }
    }

    // 12. Hanging pipes.
    if (isHangingTopPipe) CheckStillUnderTopPipe();
    else CheckGrabTopPipe();

    // 13. Riding what carries us.
    if (climbingState == ClimbingState::ClimbingLedge) Ride(ledgeTarget.get());
    else if (isGrounded || input.x == 0) Ride(groundHit.gameObject());

    CheckWaterArea(); // 14
}

bool PlayerController::MovementStep() {
    CharacterController* cc = characterController();
    if (!cc) return false;
    const float dt = Time::deltaTime();

    // 3.1 Face the way we look.
    transform().forward(isFacingRight() ? Vector3(1, 0, 0) : Vector3(-1, 0, 0));

    // 3.2–3.4 The horizontal target.
    float target;
    if (isJumpingOutFromRope) {
        target = (isFacingRight() ? 1.0f : -1.0f) * (isRunning ? runSpeed : moveSpeed);
    } else {
        target = input.x * (isHangingTopPipe ? hangingMoveSpeed : isRunning ? runSpeed : moveSpeed);
    }
    if (isSliding || isWallSliding) target = 0;
    if (forceStandingRemain > 0) {
        forceStandingRemain -= dt;
        target = 0;
    }

    // 3.5–3.6 Smooth toward it.
    const float smoothTime = cc->isGrounded()
                                 ? (isSliding ? accelerationTimeGroundedSliding : accelerationTimeGroundedRun)
                                 : (isHangingTopPipe ? 0.0f : accelerationTimeAirborne);
    if (!NoTimePassed(dt)) {
        velocity.x = Mathf::SmoothDamp(velocity.x, target, velocityXSmoothing, smoothTime, Mathf::Infinity, dt);
    }

    CheckGround(); // 3.7

    // 3.8 Standing on a deadzone.
    if (isGrounded) {
        if (GameObject* ground = groundHit.gameObject(); ground && ground->CompareTag("Deadzone")) HitAndDie();
    }

    // 3.9 Jetpack fuel and thrust.
    if (!isDead && isUsingJetpack) JetpackThrustStep();

    // 3.10 Vertical speed.
    if (isGrounded && velocity.y < 0) {
        velocity.y = 0;
        lastJumpZoneObj = {};
        CheckEnemy();
        CheckSpring();
        lastRopePointObj = {};
        isJumpingOutFromRope = false;
        allowGrabWall = true;
        isFallingFromWall = false;
    } else if (isWallSliding) {
        velocity.y = -wallSlidingSpeed;
    } else if (isHangingTopPipe) {
        velocity.y = 0;
    } else {
        velocity.y += gravity * dt;
    }

    // 3.11 No walking while teleporting, finished, dead or fallen off a wall.
    if (!isPlaying || isDead || isFallingFromWall) velocity.x = 0;

    if (!isUsingJetpack) CheckWallSlide(); // 3.12
    CheckEnemyAhead();                     // 3.13

    // 3.14 Wind holds up the fall.
    if (PlayerState == ::PlayerState::Windy) ApplyWindFloor();

    // 3.15–3.16 The final velocity, along the slope.
    Vector2 finalVelocity(velocity.x + extraForceSpeed, velocity.y);
    GetSlopeVelocity(finalVelocity);

    // 3.17 Never hand the mover a broken velocity.
    if (!std::isfinite(finalVelocity.x) || !std::isfinite(finalVelocity.y)) {
        Log::Error("finalVelocity contains invalid values (NaN or Infinity).");
        return false;
    }
    // 3.18 A paused game runs nothing past this point, input and animation included.
    if (NoTimePassed(dt)) return false;

    CheckLimitPos(finalVelocity); // 3.19
    cc->Move(Vector3(finalVelocity.x * dt, finalVelocity.y * dt, 0)); // 3.20
    if (isJetpackActived) JetpackEffectsStep(); // 3.21
    return true;
}

// ---- the ground probe --------------------------------------------------------------------------

void PlayerController::CheckGround() {
    isGrounded = false;
    // Rising players are never grounded; the last record stays for the riding step.
    if (velocity.y > 0.1f) return;
    CharacterController* cc = characterController();
    const Vector3 position = transform().position();
    RaycastHit hit;
    if (!Physics::SphereCast(position + Vector3(0, 1, 0), cc->radius * 0.99f, Vector3::down(), hit, 2,
                             layerAsGround.value)) {
        groundHit = RaycastHit{};
        return;
    }
    groundHit = hit;
    const float tolerance = cc->skinWidth + 0.01f + (DeltaPos_.y != 0 ? 0.1f : 0.0f);
    if (position.y - hit.point.y > tolerance) return;
    isGrounded = true;

    // The edge nudge: standing on an edge with the centre unsupported and no input, the player
    // drifts toward its facing, off an edge behind it or onto one ahead of it.
    if (Physics::Raycast(position, Vector3::down(), 1, layerAsGround.value) || input.x != 0) return;
    if (hit.point.y > position.y - 0.1f) {
        const bool behind = hit.point.x < position.x;
        const float s = isFacingRight() == behind ? 1.0f : -1.0f;
        cc->Move((position - hit.point) * (Time::deltaTime() * 10 * s));
    }
}

void PlayerController::GetSlopeVelocity(Vector2& vel) const {
    if (!isGrounded) return;
    const Vector3 n = groundHit.normal;
    if ((n - Vector3(0, 1, 0)).sqrMagnitude() < 9.9999994e-11f) return;
    const float h = vel.x;
    vel = Vector2(h * n.y, -h * n.x);
}

void PlayerController::CheckLimitPos(Vector2& vel) {
    const Vector3 position = transform().position();
    if (Playing() && CameraFollow::Instance && position.y < CameraFollow::Instance->limitCameraBelow) Die(false);
    if (vel.y <= 0) return;
    Camera* cam = Camera::main();
    CharacterController* cc = characterController();
    if (!cam || !cc) return;
    // The top of the screen on the play plane.
    const float planeDistance = -cam->transform().position().z;
    const Vector3 topRight =
        cam->ScreenToWorldPoint(Vector3(float(cam->pixelWidth()), float(cam->pixelHeight()), planeDistance));
    if (topRight.y <= position.y + cc->height) {
        vel.y = 0;
        velocity.y = 0;
    }
}

// ---- jumps and slides --------------------------------------------------------------------------

void PlayerController::Jump(float newForce) {
    const bool playerJump = newForce == -1;
    // 1. A rope within reach takes the jump.
    if (currentAvailableRope) {
        GrabRope();
        return;
    }
    // 2.
    if (isUsingJetpack || climbingState == ClimbingState::ClimbingLedge || !Playing()) return;
    // 3.
    Ride(nullptr);
    wallStickTimeCounter = wallStickTime;
    // 4.
    if (isWallSliding) {
        WallJump();
        return;
    }
    CharacterController* cc = characterController();
    if (!cc) return;
    const float dt = Time::deltaTime();
    // 5. From the ground.
    if (isGrounded && (PlayerState == ::PlayerState::Ground || PlayerState == ::PlayerState::Windy)) {
        if (playerJump) SoundManager::PlaySfx(soundJump);
        if (isSliding) SlideOff();
        isGrounded = false;
        const float h = playerJump ? maxJumpHeight : newForce;
        velocity.y += std::sqrt(-2 * gravity * h);
        velocity.x = cc->velocity().x;
        cc->Move(Vector3(velocity.x * dt, velocity.y * dt, 0));
        return;
    }
    // 6. In water every jump is a stroke.
    if (PlayerState == ::PlayerState::Water) {
        SwimStroke(playerJump ? minJumpHeight : newForce);
        return;
    }
    // 7. In the air: only a jump zone gives a second jump.
    if (isInJumpZone_) {
        if (playerJump) SoundManager::PlaySfx(soundJump);
        velocity.y = std::sqrt(-2 * gravity * maxJumpHeight);
        cc->Move(Vector3(velocity.x * dt, velocity.y * dt, 0));
        isInJumpZone_ = false;
        Time::timeScale(1);
    }
}

void PlayerController::JumpOff() {
    if (currentAvailableRope) {
        ReleaseRope();
        return;
    }
    if (!isPlaying) return;
    const float hop = std::sqrt(-2 * gravity * minJumpHeight);
    if (velocity.y > hop) velocity.y = hop;
}

void PlayerController::SwimStroke(float height) {
    velocity.y = std::sqrt(-2 * gravity * height);
    SoundManager::PlaySfx(waterSwimSounds, waterSwimSoundVolume);
}

void PlayerController::SlideOn() {
    CharacterController* cc = characterController();
    if (climbingState == ClimbingState::ClimbingLedge || !Playing() || !isGrounded || isSliding || isUsingJetpack ||
        !cc) {
        return;
    }
    SoundManager::PlaySfx(soundSlide);
    isSliding = true;
    cc->height = slidingCapsultHeight;
    cc->center = Vector3(cc->center.x, slidingCapsultHeight * 0.5f, cc->center.z);
    Invoke("SlideOff", slidingTime);
}

void PlayerController::SlideOff() {
    CharacterController* cc = characterController();
    if (!isSliding || isUsingJetpack || climbingState == ClimbingState::ClimbingLedge || !cc) return;
    cc->height = originalCharHeight;
    cc->center = Vector3(cc->center.x, originalCharCenterY, cc->center.z);
    isSliding = false;
}

void PlayerController::animSetSpeed(float value) {
    if (Animator* a = anim.get()) a->speed = value;
}

void PlayerController::FootStep() { SoundManager::PlaySfx(soundFootStep, soundFootStepVolume); }

void PlayerController::MoveUp() {
    if (isGrabingRope || isJumpingOutFromRope || climbingState == ClimbingState::ClimbingLedge) return;
    input = Vector2(0, 1);
}

// ---- facing and the play plane -----------------------------------------------------------------

void PlayerController::LateUpdate() {
    if (isMovingInPipe || isGrabingRope) return;
    const Vector3 p = transform().position();
    const std::string& scene = SceneManager::ActiveSceneName();
    // These three levels let the player leave the plane z = 0.
    const bool freeDepth = scene == "Level 11" || scene == "Level 16" || scene == "Level 17";
    finalPos = freeDepth ? p : Vector3(p.x, p.y, 0);
    if (finalPos.z != p.z) transform().position(finalPos);
    if (!isHangingTopPipe && input.x != 0) inputLastTime = input;
}

void PlayerController::Flip() {
    if (isSliding || isJumpingOutFromRope || isHangingTopPipe) return;
    inputLastTime = -inputLastTime;
}

// ---- animation ---------------------------------------------------------------------------------

void PlayerController::HandleAnimation() {
    Animator* a = anim.get();
    if (!a) return;
    // Parameter names made once: a name longer than the short-string buffer would otherwise
    // cost a heap allocation every frame.
    static const std::string kInputX = "inputX", kSpeed = "speed", kIsGrounded = "isGrounded",
                             kHeightSpeed = "height speed", kIsSliding = "isSliding",
                             kIsWallSliding = "isWallSliding", kIsDead = "isDead",
                             kIsFallingFromWall = "isFallingFromWall", kIsUsingJetpack = "isUsingJetpack",
                             kIsGrabingRope = "isGrabingRope", kIsHangingTopPipe = "isHangingTopPipe",
                             kIsInWindZone = "isInWindZone", kIsInWaterZone = "isInWaterZone";
    if (PlayerState == ::PlayerState::Water) a->speed = 0.75f;
    else if (PlayerState == ::PlayerState::Ground) a->speed = isRunning ? 1.8f : 1.0f;
    a->SetInteger(kInputX, int(input.x));
    a->SetFloat(kSpeed, std::fabs(velocity.x));
    a->SetBool(kIsGrounded, isGrounded);
    a->SetFloat(kHeightSpeed, velocity.y);
    a->SetBool(kIsSliding, isSliding);
    a->SetBool(kIsWallSliding, isWallSliding);
    a->SetBool(kIsDead, isDead);
    a->SetBool(kIsFallingFromWall, isFallingFromWall);
    a->SetBool(kIsUsingJetpack, isUsingJetpack);
    a->SetBool(kIsGrabingRope, isGrabingRope);
    a->SetBool(kIsHangingTopPipe, isHangingTopPipe);
    a->SetBool(kIsInWindZone, PlayerState == ::PlayerState::Windy);
    a->SetBool(kIsInWaterZone, PlayerState == ::PlayerState::Water);
}

// ---- capsule contacts --------------------------------------------------------------------------

void PlayerController::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (isDead) return;
    moveDirection = hit.moveDirection;
    GameObject* touched = hit.gameObject();
    if (!touched) return;
    const ObjectId touchedId = touched->id();
    ContactPlayer(*touched);
    touched = dynamic_cast<GameObject*>(Object::Find(touchedId));
    if (!touched) return;
    // Head bump: moving straight up into something stops the rise and may hit a block.
    if (velocity.y > 1 && hit.moveDirection.y == 1) {
        velocity.y = 0;
        CheckBlockBrick(*touched);
    }
    // Pushing loose bodies.
    Rigidbody* body = hit.rigidbody();
    if (body && !body->isKinematic() && hit.moveDirection.y >= -0.3f) {
        body->velocity(Vector3(hit.moveDirection.x, 0, hit.moveDirection.z) * pushPower);
    }
}

// ---- water -------------------------------------------------------------------------------------

void PlayerController::CheckWaterArea() {
    WaterChecker* checker = waterChecker.get();
    if (!checker) return;
    if (PlayerState == ::PlayerState::Water) {
        if (!checker->isInWater) {
            PlayerState = ::PlayerState::Ground;
            SetupParameter();
        }
    } else if (checker->isInWater) {
        PlayerState = ::PlayerState::Water;
        SetupParameter();
        SoundManager::PlaySfx(waterSwimSounds, waterSwimSoundVolume);
    }
}

Routine PlayerController::BreathBubbleCo() {
    for (;;) {
        if (PlayerState == ::PlayerState::Water) {
            co_await WaitForSeconds{Random::Range(breathBubbleMin, breathBubbleMax)};
            CharacterController* cc = characterController();
            if (PlayerState == ::PlayerState::Water && breathBubbleFX && cc) {
                Instantiate(*breathBubbleFX, transform().position() + Vector3(0, cc->height, 0),
                            Quaternion::identity());
            }
        } else {
            co_await NextFrame{};
        }
    }
}

// ---- parameter sets and zones ------------------------------------------------------------------

void PlayerController::SetupParameter() {
    const PlayerParameter* candidate = &GroundParameter;
    if (PlayerState == ::PlayerState::Water) {
        candidate = &WaterZoneParameter;
        velocity.y = std::max(velocity.y, -3.0f);
    }
    if (useOverrideParameter) candidate = &overrideZoneParameter;
    isRunning = false;
    moveSpeed = candidate->moveSpeed;
    runSpeed = candidate->runSpeed;
    maxJumpHeight = candidate->maxJumpHeight;
    minJumpHeight = candidate->minJumpHeight;
    gravity = candidate->gravity;
}

void PlayerController::SetOverrideParameter(const PlayerParameter& _override, bool isUsed, ::PlayerState _zone) {
    overrideZoneParameter = _override;
    useOverrideParameter = isUsed;
    PlayerState = _zone;
}

void PlayerController::ExitZoneEvent() {
    PlayerState = ::PlayerState::Ground;
    isUsingPatachute = false;
}

void PlayerController::ApplyWindFloor() {
    PlayerOverrideParametersChecker* checker = playerOverrideParametersChecker.get();
    OverrideParameterZone* zone = checker ? checker->currentZone.get() : nullptr;
    if (!zone) return;
    const float floor = isUsingPatachute ? zone->forceVeritcalWithParachute : zone->forceVertical;
    if (velocity.y < floor) velocity.y = floor;
}
