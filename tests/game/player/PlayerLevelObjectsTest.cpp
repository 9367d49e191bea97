// The player meeting the level's objects: landing on enemies and springs, running into enemies,
// and jump zones.

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/objects/JumpZoneObj.h"
#include "game/objects/LevelObjectsScene.h"
#include "game/objects/SimpleEnemy.h"
#include "game/objects/TheSpring.h"

using namespace engine;
using objects_test::LevelScene;
using objects_test::Placed;

namespace {

/// An enemy that stands still at (x, 0), stompable or not.
std::string StandingEnemy(float x, bool stompable) {
    return Placed("enemy", "Enemy Walker", x, 0,
                  std::string(R"({"SimpleEnemy": {"moveSpeed": 0, "canBeKillWhenPlayerJumpOn": )") +
                      (stompable ? "true" : "false") + "}}");
}

/// How far past a jump's height h frame stepping may carry the player at 60 frames a second: a
/// take-off moves once inside the jump and once more in its own frame, so up to two frames of
/// the take-off speed sqrt(2 |g| h) with the player's gravity of 35.
float FrameStepSlack(float h) {
    return 2 * std::sqrt(2 * 35 * h) / 60;
}

class LevelObjectsScene : public LevelScene {
protected:
    SimpleEnemy* Enemy() { return Get<SimpleEnemy>("Enemy Walker"); }
    /// Drops the player from `height` over x and steps until it first lands on something.
    void DropOnto(float x, float height) {
        Player()->transform().position(Vector3(x, height, 0));
        Step();
        for (int i = 0; i < 120 && !Player()->isGrounded; ++i) Step();
    }
    ~LevelObjectsScene() override { Time::timeScale(1); }
};

TEST_F(LevelObjectsScene, LandingOnAStompableEnemyKillsItAndHopsHalfAUnit) {
    Load(StandingEnemy(5, true));
    Ref<SimpleEnemy> enemy(Enemy());
    ClearSounds();
    Player()->transform().position(Vector3(5, 2.5f, 0));
    // Fall until the landing on the enemy's head kills it.
    float landedAt = 0;  // where it stood at the start of the landing frame
    for (int i = 0; i < 120 && !enemy->isDead; ++i) {
        landedAt = Position().y;
        Step();
    }
    ASSERT_TRUE(enemy->isDead);
    // On its head: the enemy stands its skin (0.08) above the ground, 1 unit tall, and the
    // player keeps its own skin above that.
    EXPECT_NEAR(landedAt, 0.08f + 1 + 0.08f, 0.02f);
    EXPECT_FALSE(Player()->isDead);
    // The hop: about 0.5 units above where it landed, without the jump sound.
    float peak = landedAt;
    for (int i = 0; i < 30; ++i) {
        Step();
        peak = std::max(peak, Position().y);
    }
    EXPECT_GE(peak - landedAt, 0.5f - 0.05f);
    EXPECT_LE(peak - landedAt, 0.5f + FrameStepSlack(0.5f));
    EXPECT_EQ(Sfx("jump"), 0);
    EXPECT_EQ(Sfx("enemy_die"), 1);
}

TEST_F(LevelObjectsScene, LandingOnAnEnemyThatCannotBeStompedKillsThePlayerWithBothSounds) {
    Load(StandingEnemy(5, false));
    ClearSounds();
    DropOnto(5, 2.5f);
    Step(2);
    EXPECT_TRUE(Player()->isDead);
    EXPECT_FALSE(Enemy()->isDead);
    // The hit sound, then the death sound, once each.
    std::vector<std::string> heard;
    for (const AudioEvent& e : Audio().events())
        if (e.clip == "hit" || e.clip == "die") heard.emplace_back(e.clip);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "die"}));
}

TEST_F(LevelObjectsScene, RunningIntoAnEnemyAheadKillsThePlayerEvenWhenItCouldBeStomped) {
    struct Case {
        const char* name;
        float enemyX;
        bool walkRight;
        bool dies;
    };
    const Case cases[] = {
        {"walking into it", 3, true, true},
        {"walking away from it, behind", -1.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(StandingEnemy(c.enemyX, true));
        if (c.walkRight) Relay().MoveRight();
        Simulate(1.5);
        EXPECT_EQ(Player()->isDead, c.dies);
        EXPECT_FALSE(Enemy()->isDead) << "only a landing kills the enemy";
    }
}

TEST_F(LevelObjectsScene, ASpringBouncesThePlayerToItsPushHeight) {
    Load(Placed("spring", "Spring", 5, 0));
    const TheSpring& spring = *Get<TheSpring>("Spring");
    const Animator& pad = *spring.GetComponent<Animator>();
    ClearSounds();
    Player()->transform().position(Vector3(5, 1.5f, 0));
    float landedAt = 0;  // where it stood at the start of the landing frame
    for (int i = 0; i < 120 && !pad.GetBool("isWorked"); ++i) {
        landedAt = Position().y;
        Step();
    }
    ASSERT_TRUE(pad.GetBool("isWorked"));
    EXPECT_NEAR(landedAt, 0.25f + 0.08f, 0.02f) << "on the pad, its skin above it";
    EXPECT_EQ(Sfx("spring"), 1);
    EXPECT_EQ(Sfx("jump"), 0);
    float peak = landedAt;
    for (int i = 0; i < 60; ++i) {
        Step();
        peak = std::max(peak, Position().y);
    }
    EXPECT_GE(peak - landedAt, spring.pushHeight - 0.05f);
    EXPECT_LE(peak - landedAt, spring.pushHeight + FrameStepSlack(spring.pushHeight));
    EXPECT_FALSE(pad.GetBool("isWorked")) << "at rest again half a second later";
}

/// A slow-motion jump zone of 3 × 3 units centred at (x, y).
std::string Zone(float x, float y) {
    return Placed("zone", "Jump Zone", x, y);
}

TEST_F(LevelObjectsScene, AJumpZoneSlowsTimeUntilTheMidAirJumpInsideIt) {
    Load(Zone(5, 4));
    JumpZoneObj& zone = *Get<JumpZoneObj>("Jump Zone");
    ASSERT_FALSE(Find("Jump Hint")) << "the hint is hidden until the first entry";
    // Dropped into the zone from above.
    Player()->transform().position(Vector3(5, 6, 0));
    for (int i = 0; i < 60 && !Player()->isInJumpZone(); ++i) Step();
    ASSERT_TRUE(Player()->isInJumpZone());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_NE(Find("Jump Hint"), nullptr);
    EXPECT_EQ(zone.meshRenderer->color, zone.activeColor);

    // The mid-air jump: full height from wherever it is, and time back to normal.
    Step(3);
    Player()->Jump(-1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Player()->isInJumpZone());
    EXPECT_NEAR(Player()->velocity.y, std::sqrt(-2 * Player()->gravity * Player()->maxJumpHeight), 1e-3);

    // Rising out of the zone counts as jumping out of it.
    ClearSounds();
    for (int i = 0; i < 60 && Position().y < 6.5f; ++i) Step();
    EXPECT_EQ(Sfx("jumpzone"), 1);
    EXPECT_TRUE(zone.GetComponent<Animator>()->GetTrigger("work"));
    EXPECT_EQ(zone.meshRenderer->color, zone.inActiveColor);
    EXPECT_NE(Find("Jump Hint"), nullptr) << "the hint stays shown";
}

TEST_F(LevelObjectsScene, AJumpZoneLeftWithoutJumpingGivesTimeBackAndStaysShutUntilTheLanding) {
    Load(Zone(5, 4));
    Player()->transform().position(Vector3(5, 6, 0));
    for (int i = 0; i < 60 && !Player()->isInJumpZone(); ++i) Step();
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.1f);
    // Falling through it and out of its floor.
    ClearSounds();
    for (int i = 0; i < 600 && Player()->isInJumpZone(); ++i) Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Sfx("jumpzone"), 0) << "it was not jumped out of";
    EXPECT_EQ(Player()->lastJumpZoneObj.get(), Get<JumpZoneObj>("Jump Zone"));
    // Back into it before landing: shut. After the landing: open again.
    Player()->transform().position(Vector3(5, 3.5f, 0));
    Step(3);
    EXPECT_FALSE(Player()->isInJumpZone());
    for (int i = 0; i < 120 && !Player()->isGrounded; ++i) Step();
    EXPECT_FALSE(Player()->lastJumpZoneObj);
    Player()->transform().position(Vector3(5, 3.5f, 0));
    Step(3);
    EXPECT_TRUE(Player()->isInJumpZone());
}

}  // namespace
