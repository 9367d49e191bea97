// The placeholder home scene's level buttons.

#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/menus/LevelStarter.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Starts levels from the home scene's buttons and checks the active scene and the global level
// number after each start. The fixture's destructor puts GlobalValue::levelPlaying back to -1,
// because the value is static and would otherwise carry over into later tests.
class LevelStarting : public testing_support::TestWorld {
protected:
    LevelStarting() : TestWorld(BRAMBLEO_CONTENT_DIR) {}
    ~LevelStarting() override { GlobalValue::levelPlaying = -1; }
};

TEST_F(LevelStarting, TheHomeButtonsStartUnlockedLevelsAndTheTestLevel) {
    ASSERT_TRUE(world->LoadSceneNow("HomeScene"));
    Step();
    auto* starter = world->FindObjectOfType<LevelStarter>();
    ASSERT_NE(starter, nullptr);

    starter->StartLevel(2); // only level 1 is unlocked on a fresh save
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "HomeScene");
    EXPECT_TRUE(log.Contains("level 2 is not unlocked"));

    starter->StartLevel(1);
    EXPECT_EQ(GlobalValue::levelPlaying, 1) << "set before the level loads";
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level 1");

    ASSERT_TRUE(world->LoadSceneNow("HomeScene"));
    Step();
    // The starter is looked up again, since the reload of HomeScene replaced the objects the first
    // pointer came from.
    world->FindObjectOfType<LevelStarter>()->StartTestLevel();
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Test All Features");
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
}

} // namespace
