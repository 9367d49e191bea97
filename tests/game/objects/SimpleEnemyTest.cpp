// The ground enemy: walking and its turn rules, sight and shooting, and death.

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/objects/LevelObjectsScene.h"
#include "game/objects/SimpleEnemy.h"
#include "game/objects/SimpleProjectile.h"

using namespace engine;
using objects_test::Box;
using objects_test::LevelScene;
using objects_test::Placed;

namespace {

std::string PlacedEnemy(const std::string& kind, float x, float y, const std::string& fields) {
    return Placed("enemy", kind, x, y, R"({"SimpleEnemy": {)" + fields + "}}");
}

class EnemyScene : public LevelScene {
protected:
    // Finds the enemy by its template's name, the walker first and then the shooter, so a scene
    // should hold just one. The result is null once the enemy has been removed.
    SimpleEnemy* Enemy() {
        return Get<SimpleEnemy>("Enemy Walker") ? Get<SimpleEnemy>("Enemy Walker")
                                                : Get<SimpleEnemy>("Enemy Shooter");
    }
    float X() { return Enemy()->transform().position().x; }
};

TEST_F(EnemyScene, ItTurnsAtAWall) {
    Load(PlacedEnemy("Enemy Walker", 20, 0, R"("horizontalInput": 1, "moveSpeed": 2)") +
         Box("wall", 24.5f, 1.5f, 1, 3));
    float furthest = X();
    // Three seconds at speed 2 make 6 units of walking. The wall is less than 4 away, which leaves
    // about 2 for the way back, more than the 1 asked for below.
    for (int i = 0; i < 180; ++i) {
        Step();
        furthest = std::max(furthest, X());
    }
    EXPECT_EQ(Enemy()->horizontalInput, -1);
    EXPECT_LT(X(), furthest - 1) << "it walks back";
    // The wall's near face is at 24: its centre at 24.5 less half its width.
    EXPECT_LE(furthest, 24 - 0.4f) << "never into the wall";
}

TEST_F(EnemyScene, ItKeepsToItsPatrolStretchButIsNotTurnedWhileWalkingBackIntoIt) {
    Load(PlacedEnemy("Enemy Walker", 20, 0,
                     R"("usePatrol": true, "limitLocalLeft": -2, "limitLocalRight": 2, "moveSpeed": 2)"));
    // The stretch is fixed from the first frame's position: 18 to 22.
    EXPECT_EQ(Enemy()->limitLeft, 18.0f);
    EXPECT_EQ(Enemy()->limitRight, 22.0f);
    float lowest = X(), highest = X();
    // Six seconds at speed 2 are 12 units. Reaching one end takes 2 and crossing to the other
    // takes 4, so both ends are visited with time to spare.
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        lowest = std::min(lowest, X());
        highest = std::max(highest, X());
    }
    // The enemy may step past a limit before it turns, so each end is allowed one frame's travel,
    // about 0.033 units.
    const float frameStep = 2.0f / 60;
    EXPECT_NEAR(lowest, 18, frameStep + 0.01f);
    EXPECT_NEAR(highest, 22, frameStep + 0.01f);

    // Moved far past the left end, walking right: back toward the stretch, so no turn.
    Enemy()->transform().position(Vector3(14, 0, 0));
    Enemy()->horizontalInput = 1;
    Simulate(1);
    EXPECT_EQ(Enemy()->horizontalInput, 1);
    // From 14 it walks 2 units to 16, still left of 18, so the whole second is spent outside the
    // stretch and a turn at any frame of it would show.
    EXPECT_NEAR(X(), 16, 0.1f);
    EXPECT_EQ(Enemy()->limitLeft, 18.0f) << "moving the enemy does not move its stretch";
}

TEST_F(EnemyScene, ItTurnsAtALedgeAndNeverFallsOff) {
    // A floating platform from x 28 to 32, its top at y 2.
    Load(Box("platform", 30, 1.5f, 4, 1) +
         PlacedEnemy("Enemy Walker", 30, 2, R"("horizontalInput": 1, "moveSpeed": 2)"));
    float lowestY = 2, left = X(), right = X();
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        lowestY = std::min(lowestY, Enemy()->transform().position().y);
        left = std::min(left, X());
        right = std::max(right, X());
    }
    EXPECT_GT(lowestY, 1.9f);
    EXPECT_GT(left, 28 - 0.2f);
    EXPECT_LT(right, 32 + 0.2f);
    // Without this check an enemy that turned far too early, or never moved, would pass the
    // others.
    EXPECT_GT(right, 31) << "it walked up to the edge";
}

TEST_F(EnemyScene, AWallAtALedgeTurnsItTwiceInOneFrameSoItKeepsFacingTheWall) {
    // The platform ends at x 38; a wall hangs beyond it from x 38.3, its foot above the platform,
    // so an enemy at the edge meets the wall and has no ground ahead in the same frame.
    struct Case {
        const char* name;
        bool ledgeCheck;
        int facing;  // after a second
    };
    // With both rules the direction goes 1, -1, 1 within one frame and ends as it began. With the
    // wall rule alone it goes from 1 to -1 and stays there.
    for (const Case& c : {Case{"wall and ledge rules", true, 1}, Case{"wall rule alone", false, -1}}) {
        SCOPED_TRACE(c.name);
        // The wall's foot is at 3.65 - 1.35 = 2.3, above the platform's top at 2, and its near
        // face is at 38.8 - 0.5 = 38.3.
        Load(Box("platform", 36, 1.5f, 4, 1) + Box("wall", 38.8f, 3.65f, 1, 2.7f) +
             PlacedEnemy("Enemy Walker", 37.85f, 2,
                         std::string(R"("horizontalInput": 1, "moveSpeed": 2, "allowCheckGroundAhead": )") +
                             (c.ledgeCheck ? "true" : "false")));
        Simulate(1);
        EXPECT_EQ(Enemy()->horizontalInput, c.facing);
        if (c.ledgeCheck) {
            EXPECT_NEAR(X(), 37.85f, 0.1f) << "it stays pressed against the wall";
            EXPECT_GT(Enemy()->transform().position().y, 1.9f);
        } else {
            // One second at speed 2 takes it from 37.85 to about 35.85.
            EXPECT_LT(X(), 37) << "it walked away";
        }
    }
}

// Extra fields are appended after the fixed ones, so a non-empty string must begin with a comma.
std::string Shooter(float x, const std::string& fields = "") {
    return PlacedEnemy("Enemy Shooter", x, 0, R"("usePatrol": false, "moveSpeed": 1)" + fields);
}

TEST_F(EnemyScene, ATargetInSightStopsTheWalkEvenWithNoShotDue) {
    Load(Shooter(20));
    // Puts the last shot far ahead of the clock, so that standing still below can only come from
    // the sighting and not from shooting.
    Enemy()->lastShoot = 1e6f;  // no shot is due
    Player()->transform().position(Vector3(15, 0, 0));
    Step(2);
    const float x = X();
    Simulate(0.5);
    EXPECT_TRUE(Enemy()->isDetectPlayer);
    EXPECT_EQ(X(), x) << "it stands while it sees the player";
    EXPECT_TRUE(All<SimpleProjectile>().empty());

    // Out of sight (the enemy sees 8 units): the walk resumes on the next frame.
    Player()->transform().position(Vector3(5, 0, 0));
    Step();  // the sight ray misses
    EXPECT_FALSE(Enemy()->isDetectPlayer);
    // The sighting was cleared during the frame before, after that frame's walk had been settled,
    // so movement shows only now.
    Step();
    EXPECT_LT(X(), x) << "walking left again";
}

TEST_F(EnemyScene, ItShootsWhatItSeesUnlessAWallIsInTheWay) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall between" : "a clear view");
        // The player will stand 6 units away, within sight range, and the wall at 17 is midway
        // between the two. The wall is thus the one thing that differs between the rows.
        Load(Shooter(20) + (wall ? Box("wall", 17, 1.5f, 0.5f, 3) : std::string()));
        Player()->transform().position(Vector3(14, 0, 0));
        ClearSounds();
        // Three frames are enough to see the player and fire, and too short a time for a second
        // shot.
        Step(3);
        const std::vector<SimpleProjectile*> bullets = All<SimpleProjectile>();
        if (wall) {
            EXPECT_TRUE(bullets.empty());
            EXPECT_FALSE(Enemy()->isDetectPlayer) << "a blocked view clears the sighting";
            EXPECT_EQ(Sfx("shoot"), 0);
            continue;
        }
        ASSERT_EQ(bullets.size(), 1u) << "one shot, then it waits fireRate seconds";
        const SimpleProjectile& b = *bullets[0];
        EXPECT_EQ(b.Owner(), &Enemy()->gameObject());
        EXPECT_EQ(b.Direction(), Vector2(-1, 0)) << "toward where it walks";
        EXPECT_EQ(b.Damage, 1);
        EXPECT_EQ(b.Speed, Enemy()->bulletSpeed);
        EXPECT_EQ(b.transform().position().z, 0);
        EXPECT_EQ(Sfx("shoot"), 1);
        EXPECT_TRUE(Enemy()->GetComponent<Animator>()->GetTrigger("shoot"));
    }
}

TEST_F(EnemyScene, KilledItStopsFallsThroughEverythingAndIsRemovedTwoSecondsLater) {
    struct Case {
        const char* name;
        std::string extra;
        bool byDamage;
    };
    const Case cases[] = {
        {"damage", "", true},
        {"walking into a deadzone", Box("spikes", 21.5f, 0.5f, 1, 1, R"(, "tag": "Deadzone")"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(PlacedEnemy("Enemy Walker", 20, 0, R"("horizontalInput": 1, "moveSpeed": 2)") + c.extra);
        // Held as a Ref because the enemy is removed during the test, and the last check needs
        // something that turns false when that happens.
        Ref<SimpleEnemy> enemy(Enemy());
        ClearSounds();
        if (c.byDamage)
            static_cast<ICanTakeDamage&>(*enemy).TakeDamage(1, Vector2::zero(), nullptr, Vector3::zero());
        else
            Simulate(1);
        ASSERT_TRUE(enemy->isDead);
        EXPECT_EQ(Sfx("enemy_die"), 1);
        EXPECT_FALSE(enemy->GetComponent<CharacterController>()->enabled());
        EXPECT_FALSE(enemy->GetComponent<BoxCollider>()->enabled());
        EXPECT_EQ(enemy->gameObject().layer(), LayerMask::NameToLayer("TriggerPlayer"));
        // Taken after the death, so the checks measure only what a dead enemy does. In the
        // deadzone row it may already have begun to fall.
        const Vector3 at = enemy->transform().position();
        Simulate(1);
        EXPECT_NEAR(enemy->transform().position().x, at.x, 1e-4) << "no more walking";
        EXPECT_LT(enemy->transform().position().y, at.y - 2) << "it drops through the ground";
        // Together with the second above, this is at least 2.1 s after the death, just past the
        // two seconds.
        Simulate(1.1);
        EXPECT_FALSE(enemy);
    }
}

TEST_F(EnemyScene, ADeadEnemyIsNoLongerHitByProjectiles) {
    Load(PlacedEnemy("Enemy Walker", 20, 0, R"("moveSpeed": 0)") +
         R"(, {"id": "shooter", "name": "Shooter"})");
    Enemy()->Kill();
    GameObject* copy = Spawn("Player Bullet", Vector3(17, 0.5f, 0));
    Ref<SimpleProjectile> bullet(copy->GetComponent<SimpleProjectile>());
    // Done before SetActive, since the bullet spawns inactive. Damage -1 and speed 0 keep the
    // template's values.
    bullet->Initialize(Find("Shooter"), Vector2(1, 0), Vector2::zero(), false, false, -1, 0);
    copy->SetActive(true);
    // Shorter than the two seconds a dead enemy stays, so the bullet passes x 20 while the enemy
    // is still in the scene.
    Simulate(0.6);
    ASSERT_TRUE(bullet) << "it flew on";
    EXPECT_GT(bullet->transform().position().x, 21);
}

}  // namespace
