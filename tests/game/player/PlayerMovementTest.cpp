// The player's movement through the real frame loop: jumps, walking and running speeds, double
// taps, slopes, edges, the screen top and the play plane.

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "game/camera/CameraFollow.h"
#include "game/player/PlayerTestScene.h"

using namespace engine;
using player_test::PlayerScene;

namespace {

constexpr float kGravity = -35;     // the character's land set
constexpr float kMaxJump = 3;
constexpr float kMinJump = 1;
constexpr float kSkin = 0.08f;      // the capsule rests one skin above the ground

float TakeOff() { return std::sqrt(-2 * kGravity * kMaxJump); }

int gDirectionEvents = 0;
void CountDirectionEvent(Vector2) { ++gDirectionEvents; }

TEST_F(PlayerScene, TakeOffSpeedIsTheSquareRootOfTwoGH) {
    Load();
    Step(10);
    // Standing, the vertical speed alternates between 0 and one frame of gravity; the jump adds
    // the take-off speed to whichever it is.
    const float before = Player()->velocity.y;
    Player()->Jump(-1);
    EXPECT_NEAR(Player()->velocity.y - before, std::sqrt(-2 * kGravity * kMaxJump), 1e-3);
    Step(1);
    Player()->JumpOff();
    EXPECT_NEAR(Player()->velocity.y, std::sqrt(-2 * kGravity * kMinJump), 1e-3) << "a release cuts to the hop speed";
}

TEST_F(PlayerScene, JumpHeightsHeldReleasedAndReleasedAfterTheApex) {
    struct Case {
        const char* name;
        double dt;
        int releaseAfterFrames; // -1: never released while airborne
        float expectedRise;
        float tolerance;
    };
    const double f60 = 1.0 / 60, f30 = 1.0 / 30;
    const Case cases[] = {
        {"held, 60 fps", f60, -1, kMaxJump, 0.2f},
        {"held, 30 fps", f30, -1, kMaxJump, 0.35f},
        // Released on the next frame: the jump frame and the next one move at take-off speed
        // (the release is read after the move), then the rise is cut to the hop speed.
        {"released at once, 60 fps", f60, 1, kMinJump + 2 * TakeOff() * float(f60), 0.15f},
        {"released at once, 30 fps", f30, 1, kMinJump + 2 * TakeOff() * float(f30), 0.3f},
        // The apex comes after about v/g = 0.41 s; a later release changes nothing.
        {"released after the apex, 60 fps", f60, 40, kMaxJump, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        Step(10, c.dt);
        const float ground = Position().y;
        ASSERT_NEAR(ground, kSkin, 0.02f);
        Key(KeyCode::Space, true);
        Step(1, c.dt);
        float peak = Position().y;
        for (int i = 1; i < int(2.0 / c.dt); ++i) {
            if (i == c.releaseAfterFrames) Key(KeyCode::Space, false);
            Step(1, c.dt);
            peak = std::max(peak, Position().y);
            if (Player()->isGrounded && i > 3) break;
        }
        Key(KeyCode::Space, false);
        Step(1, c.dt);
        EXPECT_NEAR(peak - ground, c.expectedRise, c.tolerance);
        EXPECT_TRUE(Player()->isGrounded) << "lands again";
    }
}

TEST_F(PlayerScene, WalkingAndRunningSpeedsAreReachedBySmoothDamp) {
    Load();
    Key(KeyCode::D, true);
    Simulate(0.3);
    // Smooth-damp with a smooth time of 0.3 s is well on its way after 0.3 s, but not there.
    EXPECT_GT(Player()->velocity.x, 2.0f);
    EXPECT_LT(Player()->velocity.x, 4.8f);
    Simulate(1.7);
    EXPECT_NEAR(Player()->velocity.x, Player()->GroundParameter.moveSpeed, 0.01f);
    const float x0 = Position().x;
    Simulate(1.0);
    EXPECT_NEAR(Position().x - x0, Player()->GroundParameter.moveSpeed, 0.05f) << "one second of walking";
    Key(KeyCode::D, false);
    Simulate(2.0);
    EXPECT_NEAR(Player()->velocity.x, 0.0f, 0.01f);

    // Two taps on the right run.
    Key(KeyCode::D, true);
    Step();
    Key(KeyCode::D, false);
    Step(6);
    Key(KeyCode::D, true);
    Step();
    EXPECT_TRUE(Player()->isRunning);
    Simulate(2.0);
    EXPECT_NEAR(Player()->velocity.x, Player()->GroundParameter.runSpeed, 0.01f);
    Key(KeyCode::D, false);
    Step();
    EXPECT_FALSE(Player()->isRunning) << "a stop ends running";
}

TEST_F(PlayerScene, DoubleTapRules) {
    struct Case {
        const char* name;
        KeyCode first, second;
        double gapSeconds;
        bool airborne;
        bool running;
    };
    const Case cases[] = {
        {"two left taps within the window", KeyCode::A, KeyCode::A, 0.2, false, true},
        {"two right taps within the window", KeyCode::D, KeyCode::D, 0.4, false, true},
        {"two taps after the window closed", KeyCode::A, KeyCode::A, 0.7, false, false},
        {"a left tap then a right tap", KeyCode::A, KeyCode::D, 0.2, false, false},
        {"taps in the air are ignored", KeyCode::D, KeyCode::D, 0.1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        Step(5);
        if (c.airborne) {
            Player()->Jump(-1);
            Step(2);
            ASSERT_FALSE(Player()->isGrounded);
        }
        Key(c.first, true);
        Step();
        Key(c.first, false);
        Simulate(c.gapSeconds);
        Key(c.second, true);
        Step();
        EXPECT_EQ(Player()->isRunning, c.running);
        Key(c.second, false);
        Step();
    }
}

TEST_F(PlayerScene, ReleasingOneSideWhileTheOtherIsHeldKeepsMoving) {
    Load();
    Key(KeyCode::A, true);
    Step(5);
    Key(KeyCode::D, true);
    Step(5);
    Key(KeyCode::A, false);
    Step(1);
    EXPECT_EQ(Player()->input.x, 1.0f);
    Player()->StopMove(-1);
    EXPECT_EQ(Player()->input.x, 1.0f) << "a stop from the left control while moving right is ignored";
}

TEST_F(PlayerScene, FollowsA45DegreeSlopeUpAndDown) {
    // A square turned 45 degrees, half buried: slopes of 45 degrees up and down from x = 13.2 to
    // 18.8, top at 2.83.
    Load(R"(, {"id": "hill", "name": "Hill", "layer": "Ground", "position": [16, 0, 0], "rotation": [0, 0, 45],
              "components": [{"type": "BoxCollider", "size": [4, 4, 4]}]})");
    Key(KeyCode::D, true);
    Simulate(2.0); // full walking speed before the slope, at x = 8.5 or so
    float maxY = 0;
    Vector3 last = Position();
    float maxStep = 0;
    const double dt = 1.0 / 60;
    bool checkedUp = false;
    for (int i = 0; i < 240; ++i) {
        Step(1, dt);
        const Vector3 p = Position();
        maxY = std::max(maxY, p.y);
        // Up the slope: a frame's move has the length of the walking speed and a 45 degree angle.
        if (!checkedUp && Player()->isGrounded && p.x > 14.0f && p.x < 15.0f) {
            const Vector3 d = p - last;
            EXPECT_NEAR(d.magnitude() / dt, Player()->moveSpeed, 0.3f);
            EXPECT_NEAR(d.y, d.x, 0.01f);
            checkedUp = true;
        }
        maxStep = std::max(maxStep, (p - last).magnitude());
        last = p;
    }
    EXPECT_TRUE(checkedUp);
    EXPECT_GT(maxY, 2.7f) << "over the top of the hill";
    EXPECT_GT(Position().x, 20.0f) << "and down the other side";
    EXPECT_NEAR(Position().y, kSkin, 0.02f);
    EXPECT_LT(maxStep, Player()->moveSpeed * 2 * dt) << "no jumps or snags on the way";
}

TEST_F(PlayerScene, StandingPastAnEdgeDriftsTowardTheFacing) {
    // A platform whose right edge is at x = 2; the ground far below.
    Load(R"(, {"id": "plat", "name": "Platform", "layer": "Ground", "position": [0, 2, 0],
              "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]})");
    Player()->transform().position(Vector3(2.3f, 2.6f, 0)); // centre past the edge, facing right
    Step(2);
    ASSERT_TRUE(Player()->isGrounded);
    const float x0 = Position().x;
    Step(10);
    EXPECT_GT(Position().x, x0) << "pushed forward, off the edge behind it";
}

TEST_F(PlayerScene, RisingIntoTheTopOfTheScreenStops) {
    // A low ceiling of screen: the camera sits at y 3, 12 in front of the plane, 60 degree view:
    // the top edge on the plane is 3 + 12 tan 30 = 9.93; the player's head is 1.8 above its feet.
    Load();
    CameraFollow::Instance->enabled(false); // a camera that stays put
    Step(2);
    Player()->GroundParameter.maxJumpHeight = 30;
    Player()->SetupParameter();
    Player()->Jump(-1);
    float peak = 0;
    for (int i = 0; i < 120; ++i) {
        Step();
        peak = std::max(peak, Position().y);
    }
    const float top = 3 + 12 * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_LT(peak + 1.8f, top + 0.4f) << "the head stops at the top edge";
    EXPECT_GT(peak + 1.8f, top - 0.4f);
}

TEST_F(PlayerScene, TheDepthIsLockedToThePlaneExceptInThreeLevels) {
    struct Case {
        const char* scene;
        bool locked;
    };
    for (const Case& c : {Case{"Level 3", true}, Case{"Level 11", false}, Case{"Level 16", false},
                          Case{"Level 17", false}, Case{"Player Test", true}}) {
        SCOPED_TRACE(c.scene);
        Load("", c.scene);
        Player()->transform().position(Position() + Vector3(0, 0, 1.5f));
        Step();
        EXPECT_NEAR(Position().z, c.locked ? 0.0f : 1.5f, 1e-4);
    }
}

TEST_F(PlayerScene, TheGateClosesDirectionalInputButNotJumps) {
    Load();
    gDirectionEvents = 0;
    ControllerInput::inputEvent.Add(&CountDirectionEvent);
    int& events = gDirectionEvents;
    GameManager::Instance->gameState = GameManager::GameState::Revive;
    Relay().MoveRight();
    Relay().StopMove(1);
    EXPECT_EQ(Player()->input.x, 0.0f);
    EXPECT_EQ(events, 0) << "no direction event while the gate is closed";
    Relay().Jump();
    EXPECT_FALSE(Player()->velocity.y > 1) << "the player refuses the jump itself";
    GameManager::Instance->gameState = GameManager::GameState::Playing;
    Relay().MoveRight();
    EXPECT_EQ(Player()->input.x, 1.0f);
    EXPECT_EQ(events, 1);
    ControllerInput::inputEvent.Remove(&CountDirectionEvent);
}

TEST_F(PlayerScene, APausedGameRunsNothingAfterTheGuards) {
    Load();
    Time::timeScale(0);
    Step();
    Key(KeyCode::D, true);
    Step(5);
    EXPECT_EQ(Player()->input.x, 0.0f) << "keyboard input is not read at time scale 0";
    Time::timeScale(1);
    Step(2);
    EXPECT_EQ(Player()->input.x, 1.0f);
}

TEST_F(PlayerScene, SlidingShrinksTheCapsuleForItsTimeAndCoasts) {
    Load();
    Key(KeyCode::D, true);
    Simulate(1.5);
    Player()->SlideOn();
    ASSERT_TRUE(Player()->isSliding);
    EXPECT_NEAR(Player()->characterController()->height, Player()->slidingCapsultHeight, 1e-6);
    const float vx = Player()->velocity.x;
    Simulate(0.5);
    EXPECT_LT(Player()->velocity.x, vx) << "coasting toward a stop";
    Simulate(0.6);
    EXPECT_FALSE(Player()->isSliding) << "the slide ends after slidingTime";
    EXPECT_NEAR(Player()->characterController()->height, Player()->originalCharHeight, 1e-6);
}

} // namespace
