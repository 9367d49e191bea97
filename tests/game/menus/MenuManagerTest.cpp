// The level menu: the HUD texts and gauges refreshed every frame, the star slots, the sound and
// music toggles, the next-level button on both end panels, pause and restart, next level and
// home.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "game/level/LevelRunScene.h"
#include "game/level/SoundManager.h"

using namespace engine;
using namespace level_run;

namespace {

// Runs whole levels through the LevelRun fixture and checks what the menu shows and does. Tests
// act by clicking HUD paths, calling menu or game manager methods, or writing game state, then
// step frames and read the widgets, the globals and the recorded audio. Where several cases each
// start a level, the order is FreshWorld, then the saved values, then StartLevel, so the level
// comes up with that row's values.
class MenuManagerTest : public LevelRun {
protected:
    // Takes a path below "Level HUD/". A missing object or a missing Text gives "<no label>", so a
    // wrong path fails the comparison with a readable value instead of dereferencing null.
    std::string Label(const std::string& hudPath) {
        GameObject* o = Object("Level HUD/" + hudPath);
        Text* text = o ? o->GetComponent<Text>() : nullptr;
        return text ? text->text : "<no label>";
    }
    /// Puts the player at `x` on the ground, as if it had walked there.
    void PlaceAt(float x) {
        // The controller is off while the transform is written directly, so the player is moved in
        // one jump and not by a controller move.
        CharacterController* cc = Player()->characterController();
        cc->enabled(false);
        Player()->transform().position(Vector3(x, 0.05f, 0));
        cc->enabled(true);
    }
    // Copies the one-shot "click" events out of the recorded audio. The recording is not cleared
    // here, so counts add up over a test: one after the first toggle, two after the second. The
    // reference cast throws if the world runs on another audio backend.
    std::vector<AudioEvent> Clicks() {
        std::vector<AudioEvent> out;
        for (const AudioEvent& e : dynamic_cast<RecordingAudioBackend&>(world->audio()).events())
            if (e.kind == AudioEvent::Kind::OneShot && e.clip == "click") out.push_back(e);
        return out;
    }
    /// Steps until the active scene is `name` (a background load), at most two seconds.
    bool StepUntilScene(const std::string& name) {
        for (int i = 0; i < Frames(2) && SceneManager::ActiveSceneName() != name; ++i) Step();
        // Compared again because the loop also ends when the two seconds run out.
        return SceneManager::ActiveSceneName() == name;
    }
};

// ---- the HUD -------------------------------------------------------------------------------

TEST_F(MenuManagerTest, TheHudShowsTheCountersOrTheTestTextsAndFollowsThemEveryFrame) {
    struct Case {
        const char* scene;
        int levelPlaying;
        bool testLevel;
        const char* title;
        const char* lives;
        const char* bullets;
    };
    const Case cases[] = {
        // The feature test scene: no level number, test texts for lives and bullets.
        {"Test All Features", -1, true, "TEST ALL FEATURES", "Test level", "Test Level"},
        // A numbered level: "Level" and the number, the saved counters.
        {"Level 3", 3, false, "Level 3", "x4", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        FreshWorld();
        GlobalValue::SavedCoins(12);
        GlobalValue::SavedLive(4);
        GlobalValue::Bullets(7);
        LevelOptions options;
        options.testLevel = c.testLevel;
        StartLevel(c.scene, c.levelPlaying, options);
        EXPECT_EQ(Label("HUD/Level Title"), c.title);
        EXPECT_EQ(Label("HUD/Coins"), "x12") << "the coin count, whatever the field is called";
        EXPECT_EQ(Label("HUD/Lives"), c.lives);
        EXPECT_EQ(Label("HUD/Bullets"), c.bullets);

        GlobalValue::SavedCoins(13);
        Step();
        EXPECT_EQ(Label("HUD/Coins"), "x13") << "refreshed every frame";
    }
}

TEST_F(MenuManagerTest, TheProgressBarMeasuresFromTheStartToTheFinishClampedToTheBar) {
    struct Case {
        const char* why;
        bool noFinish;
        float finishX;
        float playerX;
        float progress;
    };
    const Case cases[] = {
        {"a quarter of the way", false, 40, 10, 0.25f},
        {"left of the start", false, 40, -5, 0.0f},
        {"right of the finish", false, 40, 50, 1.0f},
        // Start and finish at the same x: nothing to measure.
        {"the finish on the start", false, 0, 10, 0.0f},
        // No finish: logged, and measured against x 0, which is the start here.
        {"no finish", true, 40, 10, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        // Drops messages of earlier rows, so the check for the missing finish sees this row's
        // start alone.
        log.Clear();
        LevelOptions options;
        options.noFinish = c.noFinish;
        options.finishX = c.finishX;
        StartLevel("Level 3", 3, options);
        EXPECT_EQ(log.Contains("NO FINISH POINT ON SCENE!"), c.noFinish);
        PlaceAt(c.playerX);
        Step();
        // The player may have drifted a little in that frame: the bar follows where it is.
        const float x = Player()->transform().position().x;
        // Bounds the drift so that the table's figures stay usable: 0.1 units of a 40-unit course
        // is 0.0025 of the bar, well inside the 0.01 allowed below.
        ASSERT_NEAR(x, c.playerX, 0.1f);
        const float finish = c.noFinish ? 0.0f : c.finishX;  // the start is at x 0
        // With the finish at 40, x 10 gives 0.25, x -5 gives -0.125 and is clamped to 0, and x 50
        // gives 1.25 and is clamped to 1. A finish at 0 is handled first, as it would divide by
        // zero.
        const float expected = finish == 0 ? 0.0f : std::clamp(x / finish, 0.0f, 1.0f);
        EXPECT_NEAR(menu().progressSlider->value, expected, 1e-5f);
        // The table's figure is checked as well, so a mistake in the formula above cannot hide a
        // wrong bar.
        EXPECT_NEAR(menu().progressSlider->value, c.progress, 0.01f);
    }
}

TEST_F(MenuManagerTest, TheJetpackGaugeShowsWhileAJetpackIsCarriedWithItsFuelInPerCent) {
    StartLevel("Level 3", 3);
    GameObject& gauge = menu().jetpackSlider->gameObject();
    EXPECT_FALSE(gauge.activeSelf());
    struct Row {
        bool carried;
        float remain;  // of jetpackDrainTimeOut 5
        const char* percent;
    };
    const Row rows[] = {
        {true, 2.5f, "50%"},
        {true, 5.0f / 3, "33%"},   // 33.3 rounds down
        {true, 10.0f / 3, "67%"},  // 66.7 rounds up
        {false, 0, "0%"},          // dropped: hidden again
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.percent);
        Player()->jetpackDrainTimeOut = 5;
        Player()->isJetpackActived = r.carried;
        Player()->jetpackRemainTime = r.remain;
        // Update is called directly instead of stepping a frame, so nothing else runs between
        // setting the fuel and reading the gauge.
        menu().Update();
        EXPECT_EQ(gauge.activeSelf(), r.carried);
        // The slider holds a fraction and the text a percentage: 2.5 of 5 gives 0.5 and "50%".
        EXPECT_NEAR(menu().jetpackSlider->value, r.remain / 5, 1e-6f);
        EXPECT_EQ(menu().txtJetpackRemainPercent->text, r.percent);
    }
}

TEST_F(MenuManagerTest, StarSlotsLightUpByNumberAndStayLitAcrossADisableOfTheHud) {
    StartLevel("Level 3", 3);
    // Taken before a star is collected; it serves as the unlit colour for all three slots.
    const Color unlit = menu().star1->color;
    menu().CollectStar(2);
    menu().CollectStar(4);  // no such slot
    menu().CollectStar(0);
    EXPECT_EQ(menu().star1->color, unlit);
    EXPECT_EQ(menu().star2->color, menu().collectColor);
    EXPECT_EQ(menu().star3->color, unlit);
    EXPECT_TRUE(menu().isCollectStar2);
    EXPECT_FALSE(menu().isCollectStar1 || menu().isCollectStar3);

    // Without this the slot would still have the collected colour, and the check after the disable
    // and enable would pass even if nothing were restored.
    menu().star2->color = unlit;  // whatever the slot showed meanwhile
    menu().gameObject().SetActive(false);
    menu().gameObject().SetActive(true);
    EXPECT_EQ(menu().star2->color, menu().collectColor);
    EXPECT_EQ(menu().star1->color, unlit);
}

// ---- sound and music -----------------------------------------------------------------------

TEST_F(MenuManagerTest, TheSoundToggleClicksOnlyWhenSwitchedOnAndTheMusicToggleRestoresItsVolume) {
    StartLevel("Level 3", 3);
    Image& soundIcon = *menu().soundImage;
    Image& musicIcon = *menu().musicImage;
    EXPECT_EQ(soundIcon.sprite, Sprite::Find("Sound On"));

    Click("HUD/Sound");
    Step();
    EXPECT_FALSE(GlobalValue::isSound);
    EXPECT_EQ(soundIcon.sprite, Sprite::Find("Sound Off"));
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.0f);
    // A click is recorded for switching off too; what makes it silent is its volume of 0, not a
    // missing event.
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_FLOAT_EQ(Clicks().back().volume, 0.0f) << "switching off is silent";

    Click("HUD/Sound");
    Step();
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_EQ(soundIcon.sprite, Sprite::Find("Sound On"));
    ASSERT_EQ(Clicks().size(), 2u);
    EXPECT_FLOAT_EQ(Clicks().back().volume, 1.0f) << "switching on clicks at full volume";

    Click("HUD/Music");
    Step();
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(musicIcon.sprite, Sprite::Find("Music Off"));
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.0f);
    Click("HUD/Music");
    Step();
    EXPECT_EQ(musicIcon.sprite, Sprite::Find("Music On"));
    // The music returns to the manager's own game volume, not to a fixed 1.
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), SoundManager::Instance->musicsGameVolume);
}

TEST_F(MenuManagerTest, ALevelStartedWithSoundAndMusicOffSilencesBothChannels) {
    // Both flags are set before the level starts, so the menu has to apply them while coming up,
    // without a click on a toggle.
    GlobalValue::isSound = false;
    GlobalValue::isMusic = false;
    StartLevel("Level 3", 3);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.0f);
    EXPECT_EQ(menu().soundImage->sprite, Sprite::Find("Sound Off"));
    EXPECT_EQ(menu().musicImage->sprite, Sprite::Find("Music Off"));
}

// ---- the end panels ------------------------------------------------------------------------

TEST_F(MenuManagerTest, TheNextButtonShowsExactlyWhenALaterLevelIsUnlocked) {
    struct Case {
        const char* why;
        bool finish;  // the finish panel, else the game-over panel
        int levelPlaying;
        int highest;
        bool testLevel;
        bool next;
    };
    // Next needs a level above the one played: 3 is below 5, while 5 is not below 5. The test
    // level rows matter because -1 is below 5 too, so comparing the numbers alone would wrongly
    // show the button.
    const Case cases[] = {
        {"game over on level 3 with level 5 unlocked", false, 3, 5, false, true},
        {"game over on the highest level", false, 5, 5, false, false},
        {"finishing the highest level unlocks the next first", true, 5, 5, false, true},
        {"finishing an earlier level", true, 2, 5, false, true},
        {"game over on a test level", false, -1, 5, true, false},
        {"finish on a test level", true, -1, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        GlobalValue::LevelHighest(c.highest);
        LevelOptions options;
        options.testLevel = c.testLevel;
        // Numbered rows share the "Level 3" scene; the level number comes from levelPlaying, not
        // from the scene's name.
        StartLevel(c.testLevel ? "Test All Features" : "Level 3", c.levelPlaying, options);
        if (c.finish) {
            gm().FinishGame();
            Step(Frames(2));
        } else {
            gm().ShowGameOver();
            Step(Frames(1));
        }
        const std::string panel = c.finish ? "Finish" : "Game Over";
        ASSERT_TRUE(Shown(panel));
        EXPECT_FALSE(Shown("HUD"));
        EXPECT_EQ(Shown(panel + "/Next"), c.next);
        EXPECT_TRUE(Shown(panel + "/Restart"));
        EXPECT_TRUE(Shown(panel + "/Home"));
    }
}

// ---- pause and leaving the level -----------------------------------------------------------

TEST_F(MenuManagerTest, PauseStopsTimeAndMutesAndResumeUndoesBoth) {
    StartLevel("Level 3", 3);
    Click("HUD/Pause");
    Step();
    EXPECT_TRUE(Shown("Pause Panel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(SoundManager::Instance->musicAudio->mute());
    Click("Pause Panel/Resume");
    // Frames still run at a time scale of 0, otherwise the click on Resume could not undo the
    // pause.
    Step();
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(SoundManager::Instance->musicAudio->mute());
}

TEST_F(MenuManagerTest, RestartFromThePausePanelReloadsTheLevelAtOnceAndRunsAtFullSpeed) {
    StartLevel("Level 3", 3);
    // The id is kept rather than a pointer, because the reload destroys this manager; a different
    // id later proves that the scene was really replaced.
    const ObjectId oldManager = GameManager::Instance->id();
    Click("HUD/Pause");
    Step();
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.0f);
    Click("Pause Panel/Restart");
    Step();  // the reload replaces the scene at the end of this frame
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_NE(GameManager::Instance->id(), oldManager);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level 3");
    EXPECT_FALSE(Shown("Loading")) << "no loading screen for a restart";
    Step();  // the new level's first frame
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the reloaded menu resets a zero time scale";
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_EQ(GlobalValue::levelPlaying, 3);
}

TEST_F(MenuManagerTest, NextLevelLoadsTheFollowingLevelBehindTheLoadingScreen) {
    WriteScene("Level 4", LevelSceneJson({}));
    // Level 5 unlocked makes the button show after a game over on level 3, where nothing new is
    // unlocked.
    GlobalValue::LevelHighest(5);
    StartLevel("Level 3", 3);
    gm().ShowGameOver();
    Step(Frames(1));
    ASSERT_TRUE(Shown("Game Over/Next"));
    Click("Game Over/Next");
    Step();
    EXPECT_EQ(GlobalValue::levelPlaying, 4);
    ASSERT_TRUE(StepUntilScene("Level 4"));
    Step();
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_EQ(Label("HUD/Level Title"), "Level 4");
}

TEST_F(MenuManagerTest, NextAfterTheLastLevelAndHomeGoToTheHomeSceneWithNoLevel) {
    // A minimal home scene stands in here; finding its marker at the end shows that this scene was
    // loaded.
    WriteScene("HomeScene", R"({"objects": [{"id": "m", "name": "Home Marker"}]})");
    struct Case {
        const char* why;
        int levelPlaying;
        bool home;  // the home button, else next
        bool warned;
    };
    const Case cases[] = {
        {"next after level 20", 20, false, false},
        {"home from level 7", 7, true, false},
        // Not a numbered level: there is nothing to load after it.
        {"next outside the numbered levels", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        log.Clear();
        // Level 21 counts as unlocked, so going home after level 20 is not the result of a locked
        // next level.
        GlobalValue::LevelHighest(21);
        StartLevel("Level 20", c.levelPlaying);
        gm().FinishGame();
        Step(Frames(2));
        ASSERT_TRUE(Shown("Finish"));
        // The methods are called directly, so a row does not depend on its button being shown.
        if (c.home)
            menu().Home();
        else
            menu().NextLevel();
        // Read before another frame is stepped: the number is cleared and the loading screen is up
        // while the home scene is still to come.
        EXPECT_EQ(GlobalValue::levelPlaying, -1);
        EXPECT_TRUE(Shown("Loading"));
        EXPECT_EQ(log.Contains("no numbered level is being played"), c.warned);
        ASSERT_TRUE(StepUntilScene("HomeScene"));
        EXPECT_NE(world->FindObject("Home Marker"), nullptr);
    }
}

}  // namespace
