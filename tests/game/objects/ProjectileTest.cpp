// Projectiles: launch set-up, lifetime, the contact probe and its hit dispatch, the radar.

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/time/Time.h"
#include "game/objects/LevelObjectsScene.h"
#include "game/objects/SimpleProjectile.h"

using namespace engine;
using objects_test::DamageRecorder;
using objects_test::LevelScene;

namespace {

const std::string kBullet = "Player Bullet";

/// Two plain objects that fire: a projectile is launched in one's name.
const std::string kShooters =
    R"(, {"id": "shooterA", "name": "Shooter A"}, {"id": "shooterB", "name": "Shooter B"})";

// The defaults of Launch leave the template's values alone: damage -1 and speed 0 both mean
// "keep", as the Initialize test below pins down.
class ProjectileScene : public LevelScene {
protected:
    /// A copy of the bullet template at `at`, set up while inactive and then launched.
    SimpleProjectile* Launch(Vector3 at, GameObject* owner, Vector2 direction, int damage = -1,
                             float speed = 0, bool radar = false, float timeToLive = -100) {
        GameObject* copy = Spawn(kBullet, at);
        if (!copy) return nullptr;
        EXPECT_FALSE(copy->activeSelf()) << "the template spawns inactive, to be set up first";
        auto* p = copy->GetComponent<SimpleProjectile>();
        // -100 stands for "not given". Zero and -1 cannot play that part, because both are
        // lifetimes under test.
        if (timeToLive != -100) p->timeToLive = timeToLive;
        // Lifetime and launch values go in while the copy is still inactive, so no frame of its
        // flight runs on the template's defaults.
        p->Initialize(owner, direction, Vector2::zero(), false, radar, damage, speed);
        copy->SetActive(true);
        return p;
    }
    // Reads the template itself and not a copy, so the expected numbers follow the content when
    // the bullet is retuned.
    const SimpleProjectile& TemplateBullet() {
        std::string error;
        return *world->content().Template(kBullet, error)->GetComponent<SimpleProjectile>();
    }
};

TEST_F(ProjectileScene, ALifetimeOfZeroOrLessEndsOnTheFirstFrameBeforeAnyMove) {
    struct Case {
        const char* name;
        float timeToLive;
        double flight;  // seconds flown before the check
        bool alive;
    };
    const Case cases[] = {
        {"zero", 0, 1.0 / 60, false},       // ends on its first frame
        {"negative", -1, 1.0 / 60, false},  // the same
        {"half a second, before", 0.5f, 0.4, true},
        {"half a second, after", 0.5f, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kShooters);
        const Vector3 at(20, 1, 0);
        // The Ref turns false once the projectile is destroyed, so its truth value is the check
        // for being alive.
        Ref<SimpleProjectile> p(Launch(at, Find("Shooter A"), Vector2(1, 0), -1, 0, false, c.timeToLive));
        Simulate(c.flight);
        EXPECT_EQ(bool(p), c.alive);
        // Only the zero and negative rows end at the launch point. The half-second row has flown
        // on by the time it ends, so its effect lies elsewhere.
        if (!c.alive && c.timeToLive <= 0) {
            // The end effect marks where it ended: where it was launched.
            ASSERT_EQ(Copies("Melee Hit Effect"), 1);
            GameObject* effect = Find("Melee Hit Effect(Clone)");
            ASSERT_NE(effect, nullptr);
            EXPECT_NEAR(effect->transform().position().x, at.x, 1e-4);
        }
    }
}

TEST_F(ProjectileScene, AtTimeScaleZeroAProjectileNeitherMovesNorAges) {
    Load(kShooters);
    SimpleProjectile* p = Launch(Vector3(20, 1, 0), Find("Shooter A"), Vector2(1, 0));
    // One frame is run first, so the position and the counter are sampled from a projectile
    // already in flight.
    Step();
    const float x = p->transform().position().x;
    const float left = p->timeLiveCounter;
    Time::timeScale(0);
    Simulate(5);
    // Compared exactly, with no tolerance: with time stopped, five seconds must add nothing at
    // all.
    EXPECT_EQ(p->transform().position().x, x);
    EXPECT_EQ(p->timeLiveCounter, left);
    // The time scale is a static shared with everything else, so it is put back. The movement that
    // follows also shows that the projectile was paused and had not ended.
    Time::timeScale(1);
    Simulate(0.1);
    EXPECT_GT(p->transform().position().x, x);
}

TEST_F(ProjectileScene, InitializeKeepsOrRestoresTheTemplatesDamageAndSpeed) {
    Load(kShooters);
    const int templateDamage = TemplateBullet().Damage;
    const float templateSpeed = TemplateBullet().Speed;
    // Inside this test the struct's name hides the fixture's Launch helper, so the copies are
    // spawned by hand. They are never activated, and only the effect of Initialize is seen.
    struct Launch {
        int damage;
        float speed;
    };
    struct Case {
        const char* name;
        std::vector<Launch> launches;  // Initialize calls on one copy, in order
        int damage;
        float speed;
    };
    const Case cases[] = {
        {"no launch values keep the template's", {{-1, 0}}, templateDamage, templateSpeed},
        {"damage 0 is a launch value", {{0, 0}}, 0, templateSpeed},
        {"launch damage and speed", {{7, 4}}, 7, 4},
        {"a negative speed keeps the template's", {{-1, -3}}, templateDamage, templateSpeed},
        {"speed 0 after a launch speed restores the template's",
         {{-1, 4}, {-1, 0}},
         templateDamage,
         templateSpeed},
        {"two launch speeds, then 0: still the template's",
         {{-1, 4}, {-1, 8}, {-1, 0}},
         templateDamage,
         templateSpeed},
        {"damage stays as the last launch set it", {{7, 0}, {-1, 0}}, 7, templateSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* copy = Spawn(kBullet, Vector3(20, 1, 0));
        auto* p = copy->GetComponent<SimpleProjectile>();
        // Launches run in order on one copy, as when a projectile is used again. After speeds 4
        // and 8, a speed of 0 must give the template's speed and not the 4 in force before the
        // last change. Damage differs: -1 after 7 leaves 7.
        for (const Launch& l : c.launches)
            p->Initialize(Find("Shooter A"), Vector2(1, 0), Vector2::zero(), false, false, l.damage, l.speed);
        EXPECT_EQ(p->Damage, c.damage);
        EXPECT_EQ(p->Speed, c.speed);
        // The scene is loaded once for all rows, so each copy is destroyed and a frame run before
        // the next row spawns its own.
        Destroy(copy);
        Step();
    }
}

TEST_F(ProjectileScene, ItFliesAlongItsLaunchDirectionAtItsSpeed) {
    for (const float dx : {1.0f, -1.0f}) {
        SCOPED_TRACE(dx);
        Load(kShooters);
        SimpleProjectile* p = Launch(Vector3(20, 1, 0), Find("Shooter A"), Vector2(dx, 0), -1, 4);
        Step();
        const float x0 = p->transform().position().x;
        Simulate(0.5);
        // Speed 4 for half a second is 2 units, to the right or to the left. The tolerance of 0.01
        // is less than one frame's travel (4/60, about 0.067), so a single frame too many or too
        // few fails.
        EXPECT_NEAR(p->transform().position().x - x0, dx * 4 * 0.5f, 0.01f);
        EXPECT_NEAR(p->transform().position().y, 1, 1e-4);
    }
}

TEST_F(ProjectileScene, AProjectileEndsOnItsFirstHitAndOnlyDamageableThingsAreHurt) {
    struct Case {
        const char* name;
        std::string target;  // a thing 3 units ahead of the launch point
        bool damageable;
    };
    const Case cases[] = {
        {"a wall", objects_test::Box("thing", 23, 1, 1, 3), false},
        {"a damageable thing", objects_test::Target("thing", 23, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kShooters + c.target);
        GameObject* shooter = Find("Shooter A");
        Ref<SimpleProjectile> p(Launch(Vector3(20, 1, 0), shooter, Vector2(1, 0)));
        // Copied now, because the projectile no longer exists when the recorded hit is compared
        // with it.
        const int damage = p->Damage;
        ClearSounds();
        Simulate(1);
        EXPECT_FALSE(p) << "it ends at the first contact";
        EXPECT_EQ(Sfx("projectile_hit"), c.damageable ? 1 : 0);
        EXPECT_EQ(Sfx("projectile_miss"), c.damageable ? 0 : 1);
        // The wall carries no DamageRecorder, so Get returns null for it and the block runs for
        // the damageable row alone.
        if (auto* recorder = Get<DamageRecorder>("thing")) {
            ASSERT_EQ(recorder->hits.size(), 1u) << "one hit, once";
            EXPECT_EQ(recorder->hits[0].damage, damage);
            EXPECT_EQ(recorder->hits[0].instigator, shooter->id()) << "damage is done in the shooter's name";
            EXPECT_EQ(recorder->hits[0].force, Vector2::zero());
            // The target is 1 wide and centred at 23, so the face toward the shooter is at 22.5.
            EXPECT_NEAR(recorder->hits[0].hitPoint.x, 22.5f, 0.05f)
                << "the contact point on the target's face";
        }
    }
}

TEST_F(ProjectileScene, ProjectilesOfOneShooterPassThroughEachOtherAndOfTwoShootersWipeEachOtherOut) {
    for (const bool sameShooter : {true, false}) {
        SCOPED_TRACE(sameShooter ? "one shooter" : "two shooters");
        Load(kShooters);
        GameObject* a = Find("Shooter A");
        GameObject* b = sameShooter ? a : Find("Shooter B");
        Ref<SimpleProjectile> right(Launch(Vector3(20, 1, 0), a, Vector2(1, 0)));
        Ref<SimpleProjectile> left(Launch(Vector3(26, 1, 0), b, Vector2(-1, 0)));
        ClearSounds();
        // They start 6 units apart and meet after 0.3 s, which makes 10 units a second each. After
        // 0.5 s the one going right is near 25 and the one going left near 21, so they have
        // clearly swapped sides.
        Simulate(0.5);  // they would cross after 0.3 s
        if (sameShooter) {
            // Has to be an ASSERT, since the next line dereferences both Refs.
            ASSERT_TRUE(right && left) << "neither reacts to the other";
            EXPECT_GT(right->transform().position().x, left->transform().position().x)
                << "they passed each other";
            EXPECT_EQ(Sfx("projectile_miss"), 0);
        } else {
            EXPECT_FALSE(right);
            EXPECT_FALSE(left);
            // At least one miss is asked for, so the test holds whether one or both of the
            // projectiles sound it.
            EXPECT_GE(Sfx("projectile_miss"), 1);
            EXPECT_EQ(Sfx("projectile_hit"), 0) << "a projectile is not damaged, it is wiped out";
        }
    }
}

TEST_F(ProjectileScene, StruckItselfAProjectileEndsWithAMissSound) {
    Load(kShooters);
    Ref<SimpleProjectile> p(Launch(Vector3(20, 1, 0), Find("Shooter A"), Vector2(1, 0)));
    ClearSounds();
    static_cast<ICanTakeDamage&>(*p).TakeDamage(10, Vector2::zero(), nullptr, Vector3::zero());
    Step();
    EXPECT_FALSE(p);
    EXPECT_EQ(Sfx("projectile_miss"), 1);
}

// A 2D target for the radar: a circle on `layer` with no 3D shape, so the contact probe never
// meets it.
std::string RadarTarget(const std::string& id, float x, float y, const std::string& layer) {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "layer": ")" + layer + R"(", "position": )" +
           objects_test::Vec(x, y) + R"(, "components": [{"type": "CircleCollider2D", "radius": 0.3}]})";
}

TEST_F(ProjectileScene, TheRadarStartsLateHomesOnWhatItFindsAndHidesOnceThere) {
    Load(kShooters + RadarTarget("prey", 24, 2, "Enemy"));
    Ref<SimpleProjectile> p(Launch(Vector3(20, 1, 0), Find("Shooter A"), Vector2(1, 0), -1, 5, true));
    // The prey lies inside the radar circle from the start, but the radar waits 0.3 s.
    Simulate(0.25);
    // At 0.25 s it has flown about 1.25 units at speed 5 and is still on its launch height, while
    // the prey is one unit higher. Any early homing would show in y.
    EXPECT_FALSE(p->isDetect);
    EXPECT_NEAR(p->transform().position().y, 1, 1e-4) << "straight flight meanwhile";
    // This brings the flight to 0.35 s, just past the radar's delay.
    Simulate(0.1);
    ASSERT_TRUE(p->isDetect);
    EXPECT_EQ(p->target.get(), Find("prey"));
    // Homing: it reaches the prey's point, then ends as a hidden object, not a destroyed one.
    for (int i = 0; i < 120 && p && p->gameObject().activeSelf(); ++i) Step();
    ASSERT_TRUE(p) << "kept, only hidden";
    EXPECT_FALSE(p->gameObject().activeSelf());
    // One frame covers 5/60, about 0.083 units, so 0.15 allows it to stop a frame short of the
    // point.
    EXPECT_NEAR(p->transform().position().x, 24, 0.15f);
    EXPECT_NEAR(p->transform().position().y, 2, 0.15f);
    EXPECT_EQ(Copies("Melee Hit Effect"), 1) << "its end effect";
}

TEST_F(ProjectileScene, TheRadarIgnoresPlatforms) {
    Load(kShooters + RadarTarget("ledge", 24, 2, "Platform"));
    Ref<SimpleProjectile> p(Launch(Vector3(20, 1, 0), Find("Shooter A"), Vector2(1, 0), -1, 5, true));
    // Sets the Platform bit and keeps the others. Without it the ledge might be missed merely
    // because the mask leaves its layer out, and the test would prove nothing about the radar.
    p->LayerCollision = LayerMask(p->LayerCollision.value | (1u << LayerMask::NameToLayer("Platform")));
    Simulate(1);
    EXPECT_FALSE(p->isDetect);
    EXPECT_NEAR(p->transform().position().y, 1, 1e-4);
    // One second at speed 5 ends near x 25, beyond the ledge at 24.
    EXPECT_GT(p->transform().position().x, 24) << "it flew on past";
}

}  // namespace
