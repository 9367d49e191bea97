// The player's throw and melee strike: the commands' refusals, bullets spent and not spent, the
// launch, and the strike's targets, effect and standing time.

#include "engine/animation/Animator.h"
#include "game/level/GlobalValue.h"
#include "game/objects/LevelObjectsScene.h"
#include "game/objects/SimpleEnemy.h"
#include "game/objects/SimpleProjectile.h"
#include "game/player/MeleeAttack.h"
#include "game/player/RangeAttack.h"

using namespace engine;
using objects_test::DamageRecorder;
using objects_test::LevelScene;
using objects_test::Target;

namespace {

// Drives the player's throw and melee strike frame by frame in a small loaded scene and checks
// what they leave behind. A press goes through the player, which either refuses it or sets an
// animator trigger; the bullet or the hit follows some frames later. Outcomes are therefore read
// at two moments: saved bullets, triggers and standing time right after the press, launched
// bullets, recorded hits and effects after simulated time. Tables of cases load the scene again
// for each row, then set the level mode, bullets or player state on the fresh player.
class AttackScene : public LevelScene {
protected:
    // Looked up again on each call, so no reference outlives a Load that replaces the player. The
    // result is dereferenced directly, so the player must carry the component.
    Animator& Anim() { return *Player()->GetComponent<Animator>(); }
    RangeAttack& Throw() { return *Player()->GetComponent<RangeAttack>(); }
    MeleeAttack& Melee() { return *Player()->GetComponent<MeleeAttack>(); }
    // Called after Load by the tests that count saved bullets, so their result does not hang on
    // the mode the scene starts in.
    void SetTestLevel(bool test) { GameManager::Instance->isTestLevel = test; }
    // Counts bullet objects in the scene by name, unlike GlobalValue::Bullets(), which is the
    // saved supply.
    int Bullets() { return Copies("Player Bullet"); }
};

TEST_F(AttackScene, OneBulletGivesOneThrowAndATestLevelNeverSpendsAny) {
    struct Case {
        const char* name;
        bool testLevel;
        int bullets;   // saved before
        int accepted;  // of three presses, each after the fire rate
        int left;      // saved after
    };
    // With one bullet the first press takes the supply from 1 to 0 and the next two are refused:
    // one trigger, one launch, one sound. In a test level with 2 saved, all three presses throw
    // and 2 remain.
    const Case cases[] = {
        {"one bullet", false, 1, 1, 0},
        {"no bullets", false, 0, 0, 0},
        {"a test level without bullets", true, 0, 3, 0},
        {"a test level keeps the count", true, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SetTestLevel(c.testLevel);
        GlobalValue::Bullets(c.bullets);
        ClearSounds();
        int triggers = 0;
        for (int press = 0; press < 3; ++press) {
            Player()->RangeAttack();
            // The trigger is consumed after each press; left set, it would be counted again for a
            // press that was refused.
            triggers += Anim().ConsumeTrigger("throw");
            // Waiting past the fire rate means a refused press can only be due to the lack of
            // bullets, and gives the launch time to happen.
            Simulate(Throw().fireRate + 0.1);
        }
        EXPECT_EQ(triggers, c.accepted);
        EXPECT_EQ(Bullets(), c.accepted);
        EXPECT_EQ(Sfx("throw"), c.accepted);
        EXPECT_EQ(GlobalValue::Bullets(), c.left);
    }
}

TEST_F(AttackScene, ABulletIsSpentAtThePressAndLaunchedAfterTheFireDelayInTheFacingDirection) {
    for (const float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        Load();
        SetTestLevel(false);
        GlobalValue::Bullets(3);
        // One frame of walking left turns the player round; the half second after the stop lets it
        // come to rest before the fire point is read.
        if (facing < 0) {
            Relay().MoveLeft();
            Step();
            Relay().StopMove(-1);
            Simulate(0.5);
        }
        const Vector3 firePoint = Throw().FirePoint->transform().position();
        Player()->RangeAttack();
        EXPECT_EQ(GlobalValue::Bullets(), 2) << "spent at once";
        EXPECT_EQ(Bullets(), 0) << "not launched before the fire delay";
        // Goes slightly past the delay, so the bullet may already have flown a little. Only its
        // height is compared with the fire point, as it flies level.
        Simulate(Throw().fireDelay + 0.05);
        const std::vector<SimpleProjectile*> launched = All<SimpleProjectile>();
        ASSERT_EQ(launched.size(), 1u);
        const SimpleProjectile& b = *launched[0];
        EXPECT_EQ(b.Owner(), &Player()->gameObject());
        EXPECT_EQ(b.Direction(), Vector2(facing, 0));
        EXPECT_EQ(b.Damage, Throw().normalDamage);
        EXPECT_EQ(b.Speed, Throw().bulletSpeed);
        EXPECT_EQ(b.transform().position().z, 0);
        EXPECT_NEAR(b.transform().position().y, firePoint.y, 1e-4);
        // Speed is measured from here rather than from the fire point, which leaves out the
        // distance flown before this moment.
        const float x0 = b.transform().position().x;
        Simulate(0.2);
        EXPECT_NEAR(b.transform().position().x - x0, facing * b.Speed * 0.2f, 0.05f);
    }
}

TEST_F(AttackScene, AThrownBulletKillsAnEnemyAhead) {
    // A move speed of 0 keeps the enemy at x 6, in the path of a bullet thrown to the right.
    Load(objects_test::Placed("enemy", "Enemy Walker", 6, 0, R"({"SimpleEnemy": {"moveSpeed": 0}})"));
    ClearSounds();
    Player()->RangeAttack();
    Simulate(1);
    EXPECT_TRUE(Get<SimpleEnemy>("Enemy Walker")->isDead);
    EXPECT_EQ(Sfx("projectile_hit"), 1);
    EXPECT_EQ(Bullets(), 0) << "the bullet ended on the enemy";
    EXPECT_FALSE(Player()->isDead);
}

TEST_F(AttackScene, TheAttackCommandsAreRefusedInTheModesThatForbidThem) {
    struct Case {
        const char* name;
        void (*set)(PlayerController&);
        bool throws;
        bool strikes;
    };
    // Throwing and striking are refused separately: wind and the jetpack forbid only the strike,
    // while sliding, ropes, pipes, ledges and not playing forbid both.
    const Case cases[] = {
        {"standing", [](PlayerController&) {}, true, true},
        {"in the air", [](PlayerController& p) { p.transform().position(Vector3(0, 3, 0)); }, true, true},
        {"in wind", [](PlayerController& p) { p.PlayerState = PlayerState::Windy; }, true, false},
        {"thrusting with the jetpack", [](PlayerController& p) { p.isUsingJetpack = true; }, true, false},
        {"in water", [](PlayerController& p) { p.PlayerState = PlayerState::Water; }, true, true},
        {"sliding", [](PlayerController& p) { p.isSliding = true; }, false, false},
        {"on a rope", [](PlayerController& p) { p.isGrabingRope = true; }, false, false},
        {"under a hanging pipe", [](PlayerController& p) { p.isHangingTopPipe = true; }, false, false},
        {"climbing a ledge",
         [](PlayerController& p) { p.climbingState = PlayerController::ClimbingState::ClimbingLedge; }, false,
         false},
        {"not playing (finished, teleporting)", [](PlayerController& p) { p.isPlaying = false; }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SetTestLevel(false);
        GlobalValue::Bullets(5);
        // No frame is stepped between forcing the state and the two commands, so the player's own
        // update cannot change it back first.
        c.set(*Player());
        Player()->RangeAttack();
        Player()->MeleeAttack();
        EXPECT_EQ(Anim().GetTrigger("throw"), c.throws);
        // A refused throw must not cost a bullet: 5 stay 5, while an accepted one leaves 4.
        EXPECT_EQ(GlobalValue::Bullets(), c.throws ? 4 : 5);
        EXPECT_EQ(Anim().GetTrigger("meleeAttack"), c.strikes);
        // Compared exactly, since no frame has run to count the time down; a refused strike leaves
        // it at 0.
        EXPECT_EQ(Player()->forceStandingRemain, c.strikes ? Melee().standingTime : 0.0f);
    }
}

TEST_F(AttackScene, TwoStrikePressesWithinTheRateGiveOneStrikeAndASecondOfStanding) {
    // A target right in front, within the strike's reach.
    Load(Target("target", 1.0f, 0.9f, "Enemy", 0.3f));
    ClearSounds();
    Player()->MeleeAttack();
    Step(6);  // 0.1 s, within the strike rate
    Player()->MeleeAttack();
    EXPECT_EQ(Sfx("melee"), 1) << "the second press is refused";
    Simulate(0.3);
    const auto& hits = Get<DamageRecorder>("target")->hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].damage, Melee().damageToGive);
    EXPECT_EQ(hits[0].instigator, Player()->gameObject().id());
    EXPECT_EQ(hits[0].force, Vector2::zero());
    EXPECT_EQ(Sfx("melee_hit"), 1);
    EXPECT_EQ(Copies("Melee Hit Effect"), 1);

    // Held still for standingTime from the press: walking is asked for but does not happen.
    const float x0 = Position().x;
    // Asked for once only: the request outlasts the standing time and takes effect when that ends.
    Relay().MoveLeft();
    // Ends 0.2 s before the standing time is over. With a standing time of 1 s this runs 0.4 s, up
    // to 0.8 s after the press; the next 0.8 s reach 1.6 s, leaving 0.6 s to walk more than half a
    // unit.
    Simulate(Melee().standingTime - 0.5 - 0.1);  // 0.4 s have passed since the press
    EXPECT_NEAR(Position().x, x0, 0.02f);
    Simulate(0.8);
    EXPECT_LT(Position().x, x0 - 0.5f) << "walking again";
}

TEST_F(AttackScene, WithoutMultiDamageOnlyTheFirstTargetFoundIsHit) {
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multiDamage" : "first target only");
        // Two targets in reach, one above the other.
        Load(Target("low", 1.0f, 0.8f, "Enemy", 0.3f) + Target("high", 1.0f, 1.3f, "Enemy", 0.3f));
        Melee().multiDamage = multi;
        ClearSounds();
        Player()->MeleeAttack();
        Simulate(0.3);
        const size_t low = Get<DamageRecorder>("low")->hits.size();
        const size_t high = Get<DamageRecorder>("high")->hits.size();
        // The sum leaves open which target is found first. Together with the limits of one hit
        // each, a sum of 2 means both were hit once, not one of them twice.
        EXPECT_EQ(low + high, multi ? 2u : 1u);
        EXPECT_LE(low, 1u);
        EXPECT_LE(high, 1u);
        EXPECT_EQ(Sfx("melee_hit"), 1) << "one hit sound and effect whatever the count";
        EXPECT_EQ(Copies("Melee Hit Effect"), 1);
    }
}

TEST_F(AttackScene, AStrikeIntoEmptyAirPlaysTheSwingSoundOnly) {
    Load();
    ClearSounds();
    Player()->MeleeAttack();
    // Longer than the 0.3 s in which the other tests see their hit, so a missing hit sound is not
    // just a late one.
    Simulate(0.5);
    EXPECT_EQ(Sfx("melee"), 1);
    EXPECT_EQ(Sfx("melee_hit"), 0);
    EXPECT_EQ(Copies("Melee Hit Effect"), 0);
}

TEST_F(AttackScene, AStrikeReachingOnlyThingsWithoutTheDamageContractStillHitsWithItsEffect) {
    // The post has a collider on the enemy layer but no component that takes damage, so the sound
    // and effect must come from finding a collider, not from damage dealt. The leading comma joins
    // it to the scene's object list.
    Load(R"(, {"id": "post", "name": "Post", "layer": "Enemy", "position": [1.0, 0.9, 0],
               "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})");
    ClearSounds();
    Player()->MeleeAttack();
    Simulate(0.3);
    EXPECT_EQ(Sfx("melee_hit"), 1);
    EXPECT_EQ(Copies("Melee Hit Effect"), 1);
}

}  // namespace
