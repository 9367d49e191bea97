#include "game/objects/SimpleEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"
#include "game/objects/Projectile.h"

using namespace engine;

REGISTER_COMPONENT(SimpleEnemy, "SimpleEnemy") {
    t.Field("canBeKillWhenPlayerJumpOn", &SimpleEnemy::canBeKillWhenPlayerJumpOn);
    t.Field("moveSpeed", &SimpleEnemy::moveSpeed);
    t.Field("gravity", &SimpleEnemy::gravity);
    t.Field("horizontalInput", &SimpleEnemy::horizontalInput);
    t.Field("layerAsGround", &SimpleEnemy::layerAsGround);
    t.Field("layerAsWall", &SimpleEnemy::layerAsWall);
    t.Field("soundDie", &SimpleEnemy::soundDie);
    t.Field("allowCheckGroundAhead", &SimpleEnemy::allowCheckGroundAhead);
    t.Field("usePatrol", &SimpleEnemy::usePatrol);
    t.Field("limitLocalLeft", &SimpleEnemy::limitLocalLeft);
    t.Field("limitLocalRight", &SimpleEnemy::limitLocalRight);
    t.Field("allowFireBullet", &SimpleEnemy::allowFireBullet);
    t.Field("fireRate", &SimpleEnemy::fireRate);
    t.Field("checkDistance", &SimpleEnemy::checkDistance);
    t.Field("bullet", &SimpleEnemy::bullet);
    t.Field("bulletSpeed", &SimpleEnemy::bulletSpeed);
    t.Field("firePosition", &SimpleEnemy::firePosition);
    t.Field("layerAsTarget", &SimpleEnemy::layerAsTarget);
    t.Field("soundShoot", &SimpleEnemy::soundShoot);
    t.Op("Kill", &SimpleEnemy::Kill);
    t.Op("Flip", &SimpleEnemy::Flip);
}

namespace {

/// Seconds a dead enemy stays before it is removed.
constexpr float kRemoveAfterDeath = 2;
/// Ground probe: cast from this high above the feet, this far down (units).
constexpr float kGroundProbeHeight = 1;
/// Wall probe length (units).
constexpr float kWallProbeLength = 0.1f;
/// Ledge probe: a ray from this high above the feet, this long (units).
constexpr float kLedgeProbeHeight = 0.5f;
constexpr float kLedgeProbeLength = 1;
/// The physics world's gravity on loose bodies, units per second squared.
constexpr float kBodyGravity = -9.81f;

bool Playing() {
    return GameManager::Instance && GameManager::Instance->gameState == GameManager::GameState::Playing;
}

}  // namespace

// ---- first frame -------------------------------------------------------------------------------

void SimpleEnemy::Start() {
    anim = Ref<Animator>(GetComponent<Animator>());
    characterController = Ref<CharacterController>(GetComponent<CharacterController>());
    if (!characterController)
        Log::Error("SimpleEnemy on '" + gameObject().Path() + "' has no CharacterController");
    if (allowFireBullet) StartCoroutine(CheckAndShootTarget());
    const float x = transform().position().x;
    limitLeft = x + limitLocalLeft;
    limitRight = x + limitLocalRight;
}

// ---- every frame -------------------------------------------------------------------------------

void SimpleEnemy::Update() {
    CharacterController* cc = characterController.get();
    if (!cc) return;
    const float dt = Time::deltaTime();

    // 1. Face along x.
    transform().forward(Vector3(float(horizontalInput), 0, 0));
    // 2. Walk, unless something is in sight or the game is not being played.
    velocity.x = isDetectPlayer || !Playing() ? 0.0f : moveSpeed * float(horizontalInput);
    CheckGround();  // 3
    // 4. Gravity, or standing.
    if (isGrounded && velocity.y < 0)
        velocity.y = 0;
    else
        velocity.y += gravity * dt;
    if (isDead) velocity.x = 0;  // 5

    // 6. On a slope the walk follows the ground.
    Vector2 v = velocity;
    const Vector3 n = groundHit.normal;
    if (isGrounded && (n - Vector3(0, 1, 0)).sqrMagnitude() >= 1e-10f) v = Vector2(v.x * n.y, -v.x * n.x);

    // 7. The capsule moves; a dead enemy's capsule is off, and it drops through everything.
    if (cc->enabled()) cc->Move(Vector3(v.x * dt, v.y * dt, 0));
    if (isDead) {
        deathFallSpeed_ += kBodyGravity * dt;
        transform().Translate(Vector3(0, deathFallSpeed_ * dt, 0), Space::World);
        return;  // 8
    }

    // 9. Turn rules: a wall, else the patrol ends; then, in any case, a ledge.
    const float x = transform().position().x;
    if (WallAhead()) {
        Flip();
    } else if (usePatrol) {
        if ((velocity.x < 0 && x < limitLeft) || (velocity.x > 0 && x > limitRight)) Flip();
    }
    if (allowCheckGroundAhead && !GroundAhead()) Flip();
}

void SimpleEnemy::CheckGround() {
    isGrounded = false;
    const CharacterController* cc = characterController.get();
    const Vector3 position = transform().position();
    RaycastHit hit;
    const bool found = Physics::SphereCast(position + Vector3(0, kGroundProbeHeight, 0), cc->radius * 0.9f,
                                           Vector3::down(), hit, kGroundProbeHeight, layerAsGround.value);
    groundHit = found ? hit : RaycastHit{};
    if (found && position.y - hit.point.y <= cc->skinWidth + 0.01f) isGrounded = true;
}

bool SimpleEnemy::WallAhead() const {
    const CharacterController* cc = characterController.get();
    const Vector3 p = transform().position();
    const Vector3 direction = horizontalInput > 0 ? Vector3::right() : Vector3::left();
    RaycastHit hit;
    return Physics::CapsuleCast(p + Vector3(0, cc->height * 0.5f, 0),
                                p + Vector3(0, cc->height - cc->radius, 0), cc->radius, direction, hit,
                                kWallProbeLength, layerAsWall.value);
}

bool SimpleEnemy::GroundAhead() const {
    // The side follows the current speed, not the facing: a standing enemy looks on its left.
    const float side = velocity.x > 0 ? 1.0f : -1.0f;
    const Vector3 origin = transform().position() + Vector3(0, kLedgeProbeHeight, 0) +
                           Vector3(characterController->radius * 1.1f * side, 0, 0);
    return Physics::Raycast(origin, Vector3::down(), kLedgeProbeLength);
}

void SimpleEnemy::Flip() {
    horizontalInput = -horizontalInput;
}

// ---- shooting ----------------------------------------------------------------------------------

Routine SimpleEnemy::CheckAndShootTarget() {
    for (;;) {
        GameObject* eye = firePosition.get();
        if (!eye) {
            Log::Error("SimpleEnemy on '" + gameObject().Path() + "' shoots but has no firePosition");
            co_return;
        }
        // 1. Sight follows the facing: yaw strictly between 45 and 145 degrees looks right.
        const float yaw = transform().eulerAngles().y;
        const Vector3 sight = yaw > 45 && yaw < 145 ? Vector3::right() : Vector3::left();
        // 2–3.
        RaycastHit seen;
        if (!Physics::Raycast(eye->transform().position(), sight, seen, checkDistance, layerAsTarget.value)) {
            isDetectPlayer = false;
        } else {
            // 4. Something in sight: stand still, and shoot when a shot is due and the view is clear.
            isDetectPlayer = true;
            if (Time::time() > lastShoot + fireRate) {
                const Vector3 from(transform().position().x, eye->transform().position().y, 0);
                RaycastHit blocker;
                // The line ends on the surface of what was seen; touching that is not a blocked view.
                const bool blocked =
                    Physics::Linecast(from, seen.point, blocker) && blocker.colliderId != seen.colliderId;
                if (blocked)
                    isDetectPlayer = false;
                else
                    Shoot();
            }
        }
        co_await NextFrame{};
    }
}

void SimpleEnemy::Shoot() {
    const Projectile* templ = bullet.get();
    if (!templ) {
        Log::Error("SimpleEnemy on '" + gameObject().Path() + "' shoots but has no bullet template");
        return;
    }
    const Vector3 eye = firePosition->transform().position();
    GameObject* copy =
        Instantiate(templ->gameObject(), Vector3(eye.x, eye.y, 0), templ->transform().rotation());
    if (!copy) return;
    // Set up while inactive, then launched.
    copy->SetActive(false);
    if (auto* projectile = copy->GetComponent<Projectile>()) {
        const Vector2 direction = horizontalInput <= 0 ? Vector2(-1, 0) : Vector2(1, 0);
        projectile->Initialize(&gameObject(), direction, Vector2::zero(), false, false, 1, bulletSpeed);
    }
    copy->SetActive(true);
    SoundManager::PlaySfx(soundShoot);
    lastShoot = Time::time();
    if (Animator* a = anim.get()) a->SetTrigger("shoot");
}

// ---- death -------------------------------------------------------------------------------------

void SimpleEnemy::Kill() {
    StopAllCoroutines();
    isDead = true;
    SoundManager::PlaySfx(soundDie);
    if (CharacterController* cc = characterController.get())
        cc->enabled(false);
    else if (auto* capsule = GetComponent<CharacterController>())
        capsule->enabled(false);
    if (auto* box = GetComponent<BoxCollider>()) box->enabled(false);
    gameObject().layer(LayerMask::NameToLayer("TriggerPlayer"));
    // With both shapes off nothing holds the body up: the frame step lets it drop through
    // everything, as a loose body would (see Update).
    Destroy(&gameObject(), kRemoveAfterDeath);
}

void SimpleEnemy::TakeDamage(int, Vector2, GameObject*, Vector3) {
    Kill();
}

void SimpleEnemy::OnCollisionEnter(const Collision& collision) {
    if (GameObject* other = collision.gameObject(); other && other->CompareTag("Deadzone")) Kill();
}

void SimpleEnemy::OnControllerColliderHit(const ControllerColliderHit& hit) {
    // The capsule's contacts are its solid collisions: walking into a deadzone kills as well.
    if (GameObject* other = hit.gameObject(); other && other->CompareTag("Deadzone")) Kill();
}
