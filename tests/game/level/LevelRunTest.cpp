// A level run through the real frame loop: a death, the advert (the fake ads manager answers at
// once), the revive offer one second later with its real-time countdown, the revive with a life
// and the respawn at the last checkpoint, the game over one second after the offer closes, the
// test-level shortcut, and the finish with its panel two seconds later.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/Registry.h"
#include "game/level/LevelRunScene.h"
#include "services/ads/AdsController.h"

using namespace engine;
using namespace level_run;

namespace {

/// Notes each call of the player-reborn event and what the level looked like at that moment.
class FlowRebornProbe final : public Component {
public:
    int calls = 0;
    ObjectId playerAtCall;
    size_t playersAtCall = 0;

    void OnEnable() override { GameManager::playerRebornEvent.Add(this, &FlowRebornProbe::OnPlayerReborn); }
    void OnDisable() override {
        GameManager::playerRebornEvent.Remove(this, &FlowRebornProbe::OnPlayerReborn);
    }
    void OnPlayerReborn() {
        ++calls;
        PlayerController* player = GameManager::Instance->Player();
        playerAtCall = player ? player->id() : ObjectId{};
        playersAtCall = World::Current()->FindObjectsOfType<PlayerController>().size();
    }
};
REGISTER_COMPONENT(FlowRebornProbe, "FlowRebornProbe") {}

/// Counts the interstitials the facade's manager opens.
class FlowAdCounter final : public Component {
public:
    int interstitials = 0;
    void Interstitial() { ++interstitials; }
};
REGISTER_COMPONENT(FlowAdCounter, "FlowAdCounter") {}

const std::string kProbe =
    R"(, {"id": "probe", "name": "Probe", "components": [{"type": "FlowRebornProbe"}]})";

class LevelRunTest : public LevelRun {
protected:
    RecordingAudioBackend& audio() { return dynamic_cast<RecordingAudioBackend&>(world->audio()); }
    int OneShots(std::string_view clip) {
        int n = 0;
        for (const AudioEvent& e : audio().events())
            n += e.kind == AudioEvent::Kind::OneShot && e.clip == clip;
        return n;
    }
};

// ---- death, offer, countdown, game over ----------------------------------------------------

TEST_F(LevelRunTest, TheOfferOpensASecondAfterTheAdvertCountsThreeRealSecondsAndTheGameOverFollows) {
    GlobalValue::SavedLive(1);  // the life button makes the countdown run
    StartLevel("Level 3", 3);
    Kill();
    EXPECT_EQ(gm().gameState, GameManager::GameState::Revive);
    EXPECT_FALSE(Shown("Revive Offer"))
        << "the advert came and went inside the death; the offer waits a second";

    Step(Frames(1) - 1);
    EXPECT_FALSE(Shown("Revive Offer"));
    Step();
    ASSERT_TRUE(Shown("Revive Offer")) << "1 s after the advert ended";
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_TRUE(log.Contains("Start timer countdown"));
    EXPECT_TRUE(Offer()->btnSaveByHeart->interactable);
    EXPECT_FALSE(Offer()->btnWatchVideoAd->interactable) << "the fake manager never has a video";

    // A jump zone's slow motion while the offer is open does not stretch the countdown.
    Time::timeScale(0.1f);
    struct Row {
        int frames;         // frames of 0.02 s of real time since the previous row
        const char* label;  // what the countdown shows, or null once the offer has closed
    };
    const Row rows[] = {
        {0, "3"},              // the opening frame
        {Frames(1) - 1, "3"},  // 0.98 s
        {1, "2"},              // 1 s
        {Frames(1), "1"},      // 2 s
        {Frames(1) - 1, "1"},  // 2.98 s
        {1, nullptr},          // 3 s: closed
    };
    int at = 0;
    for (const Row& row : rows) {
        Step(row.frames);
        at += row.frames;
        SCOPED_TRACE(at);
        if (row.label) {
            ASSERT_TRUE(Shown("Revive Offer"));
            EXPECT_EQ(TimerText(), row.label);
        } else {
            EXPECT_FALSE(Shown("Revive Offer"));
        }
    }
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the game over ends the slow motion";
    EXPECT_EQ(OneShots("gameover"), 1);
    EXPECT_EQ(GlobalValue::SavedLive(), 1) << "nothing spent";

    Step(Frames(1) - 1);
    EXPECT_FALSE(Shown("Game Over"));
    Step();
    EXPECT_TRUE(Shown("Game Over")) << "1 s after the offer closed";
    EXPECT_FALSE(Shown("HUD"));
}

TEST_F(LevelRunTest, TwoDeathsInOneFrameAskForOneAdvertAndOpenOneOffer) {
    GlobalValue::SavedLive(1);
    StartLevel("Level 3", 3);
    auto* facade = CVAds::AdsController::Find();
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(facade->ManagerEvents(), nullptr);
    auto* counter = world->FindObject("Controls")->AddComponent<FlowAdCounter>();
    facade->ManagerEvents()->OnInterstitialOpen().Add(counter, &FlowAdCounter::Interstitial);

    Kill();
    Kill();
    EXPECT_EQ(counter->interstitials, 1);
    EXPECT_EQ(OneShots("die"), 1);
    Step(Frames(1.5));
    EXPECT_EQ(log.Count("OnEnable ask menu"), 1);
    EXPECT_EQ(counter->interstitials, 1);
}

TEST_F(LevelRunTest, WithoutAnAdvertToWaitForTheOfferStillOpensASecondLater) {
    struct Case {
        const char* why;
        std::string ads;
        const char* logged;
    };
    const Case cases[] = {
        {"no object tagged Ad", "", "no ads facade"},
        // The mediation manager refused for want of a key: a facade without a manager.
        {"a facade without a manager",
         R"(, {"id": "ads", "name": "Ads", "tag": "Ad", "components": [{"type": "AdsController"}]})",
         "the ads facade has no ads manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        log.Clear();
        GlobalValue::SavedLive(1);
        LevelOptions options;
        options.ads = c.ads;
        StartLevel("Level 3", 3, options);
        Kill();
        EXPECT_TRUE(log.Contains(c.logged));
        Step(Frames(1) - 1);
        EXPECT_FALSE(Shown("Revive Offer"));
        Step();
        EXPECT_TRUE(Shown("Revive Offer"));
        EXPECT_TRUE(log.Contains("Start timer countdown"));
    }
}

// ---- revive with a life, respawn, second death ---------------------------------------------

TEST_F(LevelRunTest, ALifeRevivesAtTheCheckpointGroundFacingRightAndTheNextDeathHasNothingToOffer) {
    GlobalValue::SavedLive(1);
    LevelOptions withProbe;
    withProbe.extra = kProbe;
    StartLevel("Level 3", 3, withProbe);
    auto* probe = world->FindObject("Probe")->GetComponent<FlowRebornProbe>();

    WalkRightPast(4);  // through Checkpoint A at x 3
    EXPECT_NEAR(gm().checkPoint.x, 3, 1e-4);
    EXPECT_NEAR(gm().checkPoint.y, 0, 1e-4) << "the ground point under the checkpoint";
    ControllerInput::Instance->MoveLeft();  // the dead player faces left
    Step(3);
    ASSERT_FALSE(Player()->isFacingRight());
    PlayerController* dead = Player();
    const ObjectId deadId = dead->id();
    Kill();
    Step(Frames(1));
    ASSERT_TRUE(Shown("Revive Offer"));

    Click("Revive Offer/Life");
    Step();  // the click lands in this frame
    EXPECT_EQ(GlobalValue::SavedLive(), 0);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_FALSE(Shown("Revive Offer"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->playerAtCall, deadId) << "the reborn handlers run while the dead player is there";
    EXPECT_EQ(probe->playersAtCall, 1u) << "and before the new one exists";

    Step(Frames(0.1) - 1);
    EXPECT_EQ(Player()->id(), deadId) << "not yet";
    Step();
    PlayerController* fresh = Player();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->id(), deadId);
    EXPECT_EQ(Object::Find(deadId), nullptr);
    EXPECT_NEAR(fresh->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(fresh->transform().position().y, 0, 1e-4);
    EXPECT_TRUE(fresh->isFacingRight());
    EXPECT_FALSE(fresh->isDead);
    EXPECT_EQ(probe->calls, 1);

    // No life left and no video: the offer closes the moment it opens.
    Step(5);
    Kill();
    Step(Frames(1) - 1);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Revive);
    Step();
    EXPECT_TRUE(log.Contains("Close death screen"));
    EXPECT_FALSE(Shown("Revive Offer"));
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    Step(Frames(1));
    EXPECT_TRUE(Shown("Game Over"));
}

// ---- the test-level shortcut ---------------------------------------------------------------

TEST_F(LevelRunTest, OnATestLevelTheOfferRevivesAtOnceForFree) {
    GlobalValue::SavedLive(2);
    LevelOptions testLevel;
    testLevel.testLevel = true;
    StartLevel("Test All Features", -1, testLevel);
    const ObjectId deadId = Player()->id();
    Kill();
    Step(Frames(1));
    EXPECT_TRUE(log.Contains("Continue because test"));
    EXPECT_FALSE(log.Contains("Start timer countdown"));
    EXPECT_FALSE(Shown("Revive Offer"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_EQ(GlobalValue::SavedLive(), 2) << "free";
    Step(Frames(0.1));
    ASSERT_NE(Player(), nullptr);
    EXPECT_NE(Player()->id(), deadId);

    // The offer opens again at the next death.
    log.Clear();
    Kill();
    Step(Frames(1.1));
    EXPECT_EQ(log.Count("Continue because test"), 1);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
}

// ---- the finish ----------------------------------------------------------------------------

TEST_F(LevelRunTest, ReachingTheFinishUnlocksTheNextLevelAndShowsThePanelTwoSecondsLater) {
    GlobalValue::LevelHighest(3);
    LevelOptions nearFinish;
    nearFinish.finishX = 5;
    StartLevel("Level 3", 3, nearFinish);
    ControllerInput::Instance->MoveRight();
    for (int i = 0; i < Frames(3) && gm().gameState != GameManager::GameState::Finish; ++i) Step();
    ASSERT_EQ(gm().gameState, GameManager::GameState::Finish);
    EXPECT_EQ(GlobalValue::LevelHighest(), 4);
    EXPECT_FALSE(Player()->isPlaying);
    EXPECT_TRUE(Player()->anim->GetBool("victory"));
    EXPECT_EQ(OneShots("gamefinish"), 1);
    EXPECT_FALSE(Shown("Finish"));

    Step(Frames(2) - 1);
    EXPECT_FALSE(Shown("Finish"));
    const float x = Player()->transform().position().x;
    Step();
    EXPECT_TRUE(Shown("Finish")) << "2 s after the finish";
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_TRUE(Shown("Finish/Next")) << "the next level is now unlocked";
    EXPECT_NEAR(Player()->transform().position().x, x, 1e-4) << "a finished player stands, input or not";
    EXPECT_EQ(gm().gameState, GameManager::GameState::Finish);
}

}  // namespace
