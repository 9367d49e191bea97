// The level objects' stretch of the "Test All Features" course, left of the start (x -12 to
// -72), can be played by walking and jumping: pick-ups on the way, the spring and its star, the
// jump zone and its star. Walking left from the start: coins, a heart, bullets, a brick block, a
// stone block, the spring with star 1, the slow-motion jump zone with star 2, a stompable enemy,
// a walking enemy, a shooting enemy, star 3, a jetpack, the wall.

#include "engine/time/Time.h"
#include "game/level/GlobalValue.h"
#include "game/objects/ItemStar.h"
#include "game/objects/LevelObjectsScene.h"

using namespace engine;
using objects_test::LevelScene;

namespace {

class TestCourse : public LevelScene {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world->LoadSceneNow("Test All Features", &error)) << error;
        Step(2);
    }
    ~TestCourse() override { Time::timeScale(1); }
    /// Walks left from the start until x reaches `x` (or `seconds` pass).
    void WalkTo(float x, double seconds = 10) {
        for (int i = 0; i < int(seconds * 60) && Position().x > x; ++i) {
            Relay().MoveLeft();
            Step();
        }
    }
    bool HasStar(int id) {
        for (ItemStar* star : All<ItemStar>())
            if (star->ID == id) return true;
        return false;
    }
};

TEST_F(TestCourse, WalkingPicksUpTheCoinsTheHeartAndTheBullets) {
    const int coins = GlobalValue::SavedCoins(), lives = GlobalValue::SavedLive(),
              bullets = GlobalValue::Bullets();
    WalkTo(-22);
    EXPECT_EQ(GlobalValue::SavedCoins(), coins + 3);
    EXPECT_EQ(GlobalValue::SavedLive(), lives + 1);
    EXPECT_EQ(GlobalValue::Bullets(), bullets + 3);
}

TEST_F(TestCourse, TheSpringThrowsThePlayerUpToItsStarAndTheJumpZoneLiftsItToTheNext) {
    ASSERT_TRUE(HasStar(1));
    ASSERT_TRUE(HasStar(2));
    // Walking onto the spring at x -32 bounces the player through star 1.
    ClearSounds();
    WalkTo(-35.5f);
    EXPECT_EQ(Sfx("spring"), 1);
    EXPECT_FALSE(HasStar(1));
    // Coming down from the bounce, the player falls into the jump zone beyond the spring: time
    // slows; the mid-air jump it allows lifts the player to star 2 above the zone.
    for (int i = 0; i < 300 && !Player()->isInJumpZone(); ++i) {
        Relay().MoveLeft();
        Step();
    }
    ASSERT_TRUE(Player()->isInJumpZone());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    Relay().Jump();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    for (int i = 0; i < 60; ++i) {
        Relay().MoveLeft();
        Step();
    }
    EXPECT_FALSE(HasStar(2));
}

}  // namespace
