// The revive offer with an ads manager that has a rewarded video ready and pays what the test
// says: the buttons decided at opening, a video that pays lives revives with three more, one
// that pays coins or nothing leaves the offer open without a countdown, the close button, the
// camera zone put back after a life, and a level without a GameManager.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "game/camera/CameraTrue.h"
#include "game/level/LevelRunScene.h"
#include "services/ads/AdsController.h"

using namespace engine;
using namespace level_run;

namespace {

/// A manager whose rewarded video is always ready; the test decides what a shown video pays.
class ScriptedAdsManager final : public CVAds::IAdsManager {
public:
    std::vector<std::string> placements;  // of every rewarded video asked for

    void Pay(double amount, const std::string& currency) {
        onRewardedFinished_.Invoke(amount, currency);
        onAdFinished_.Invoke();
    }

    void InitializeCallbacks() override {}
    void InitializeSDK() override {}
    void LoadInterstitial(const CVAds::IInterstitialAdParams*) override {}
    void ShowInterstitial(const CVAds::IInterstitialAdParams*) override { onAdFinished_.Invoke(); }
    bool IsRewardedVideoReady(const CVAds::IRewardedAdParams*) override { return true; }
    int TimeUntilNextRewarded() override { return 0; }
    std::unique_ptr<CVAds::IReward> GetReward(const CVAds::IRewardedAdParams&) override { return nullptr; }
    void LoadRewardedVideo(const CVAds::IRewardedAdParams*) override {}
    void ShowRewardedVideo(const CVAds::IRewardedAdParams* adParams) override {
        placements.push_back(adParams ? adParams->Id() : "default");
        onRewardedOpen_.Invoke();
        onAdStarted_.Invoke();
    }

    CVAds::Observable<CVAds::AdRevenue>& AdRevenues() override { return revenues_; }
    AdEvent& OnInitializationFinished() override { return onInitializationFinished_; }
    AdEvent& OnAdStarted() override { return onAdStarted_; }
    AdEvent& OnAdFinished() override { return onAdFinished_; }
    AdEvent& OnInterstitialOpen() override { return onInterstitialOpen_; }
    AdEvent& OnInterstitialClose() override { return onInterstitialClose_; }
    AdEvent& OnRewardedOpen() override { return onRewardedOpen_; }
    AdEvent& OnRewardedClose() override { return onRewardedClose_; }
    RewardedEvent& OnRewardedFinished() override { return onRewardedFinished_; }

private:
    AdEvent onInitializationFinished_, onAdStarted_, onAdFinished_, onInterstitialOpen_, onInterstitialClose_,
        onRewardedOpen_, onRewardedClose_;
    RewardedEvent onRewardedFinished_;
    CVAds::Subject<CVAds::AdRevenue> revenues_;
};

class Menu_AskSaveMeTest : public LevelRun {
protected:
    /// Starts level 3 with the scripted manager in the facade, kills the player and waits for
    /// the offer.
    void DieWithVideoReady(int lives, const LevelOptions& options = {}) {
        GlobalValue::SavedLive(lives);
        StartLevel("Level 3", 3, options);
        CVAds::AdsController* facade = CVAds::AdsController::Find();
        ASSERT_NE(facade, nullptr);
        facade->adsManager = std::make_unique<ScriptedAdsManager>();
        ads = static_cast<ScriptedAdsManager*>(facade->adsManager.get());
        Kill();
        Step(Frames(1));
        ASSERT_TRUE(Shown("Revive Offer"));
    }
    ScriptedAdsManager* ads = nullptr;
};

TEST_F(Menu_AskSaveMeTest, AVideoPayingLivesRevivesWithThreeMoreAndOtherResultsLeaveTheOfferOpen) {
    DieWithVideoReady(0);
    EXPECT_FALSE(Offer()->btnSaveByHeart->interactable) << "no life to spend";
    EXPECT_TRUE(Offer()->btnWatchVideoAd->interactable);
    EXPECT_TRUE(log.Contains("Start timer countdown"));

    struct Row {
        double amount;
        const char* currency;
        bool revives;
    };
    const Row rows[] = {
        {1, "Coins", false},  // the shop's currency pays nothing here
        {0, "Lives", false},  // nothing earned
        {1, "Lives", true},   // any positive amount: the offer's own lives are granted
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.amount) + " " + r.currency);
        Click("Revive Offer/Video");
        Step();
        ASSERT_FALSE(ads->placements.empty());
        EXPECT_EQ(ads->placements.back(), "revive");
        const std::string frozen = TimerText();
        ads->Pay(r.amount, r.currency);
        EXPECT_EQ(ads->OnRewardedFinished().count(), 0u) << "the handler removes itself first";
        if (r.revives) break;
        // The countdown stopped with the video: the offer waits for a button however long.
        Step(Frames(5));
        EXPECT_TRUE(Shown("Revive Offer"));
        EXPECT_EQ(TimerText(), frozen);
        EXPECT_EQ(gm().gameState, GameManager::GameState::Revive);
        EXPECT_EQ(GlobalValue::SavedLive(), 0);
    }
    EXPECT_EQ(GlobalValue::SavedLive(), 3) << "0 lives, plus the three of a video, none spent";
    EXPECT_FALSE(Shown("Revive Offer"));
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_EQ(ads->placements.size(), 3u);
}

TEST_F(Menu_AskSaveMeTest, TheCloseButtonEndsTheLevelAndTheOfferIsGone) {
    DieWithVideoReady(2);
    Click("Revive Offer/Close");
    Step();
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    EXPECT_FALSE(Shown("Revive Offer"));
    EXPECT_EQ(GlobalValue::SavedLive(), 2);
    Step();
    EXPECT_EQ(Offer(), nullptr) << "not needed again in this run";
    Step(Frames(1));
    EXPECT_TRUE(Shown("Game Over"));
}

TEST_F(Menu_AskSaveMeTest, ALifePutsTheCameraZoneBackToItsUsualCamera) {
    LevelOptions withZone;
    withZone.extra = R"(, {"id": "cam1", "name": "Usual Camera"}, {"id": "cam2", "name": "Zone Camera"},
        {"id": "zone", "name": "Camera Zone", "components": [{"type": "CameraTrue",
            "Cam1": {"ref": "cam1"}, "Cam2": {"ref": "cam2"}}]})";
    DieWithVideoReady(1, withZone);
    auto* zone = world->FindObject("Camera Zone")->GetComponent<CameraTrue>();
    zone->Cam1->SetActive(false);  // the player died inside the zone
    zone->Cam2->SetActive(true);
    Offer()->Cam = zone;
    Click("Revive Offer/Life");
    Step();
    EXPECT_EQ(GlobalValue::SavedLive(), 0);
    EXPECT_TRUE(zone->Cam1->activeSelf());
    EXPECT_FALSE(zone->Cam2->activeSelf());
}

TEST_F(Menu_AskSaveMeTest, WithoutAGameManagerTheOfferWaitsForAButton) {
    WriteScene("Level 5",
               R"({"objects": [{"id": "hud", "template": "Level HUD"}, {"id": "ads", "template": "Ads"}]})");
    GlobalValue::SavedLive(1);
    ASSERT_TRUE(world->LoadSceneNow("Level 5"));
    Step();
    menu().ShowAskForContinueCo();
    EXPECT_TRUE(log.Contains("No GameManager instance available"));
    EXPECT_FALSE(log.Contains("Start timer countdown"));
    Step(Frames(4));
    EXPECT_TRUE(Shown("Revive Offer"));
}

}  // namespace
