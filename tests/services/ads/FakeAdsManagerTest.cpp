// The fake ads manager's side of the event contract: what each show request raises and in which
// order, before the call returns; the no-op handlers of InitializeCallbacks between handlers added
// before and after it; no video, no reward, no revenue.

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "services/ads/FakeAdsManager.h"
#include "services/ads/MediationAdParams.h"
#include "support/TestWorld.h"

using namespace engine;
using CVAds::FakeAdsManager;

namespace {

/// Writes every event it hears into a shared list, prefixed with its own name.
class FlowAdsRecorder final : public Component {
public:
    // Must be set before the first event arrives, because Note writes through it unchecked.
    // Recorder() points it at the fixture's list.
    std::vector<std::string>* out = nullptr;
    // Put directly before the event name, so it needs its own trailing space; an empty one leaves
    // plain names that compare directly with the expected lists.
    std::string who;

    // Adds one handler to each of the eight lists. The lists keep duplicates, so calling this
    // twice for one recorder would note every event twice.
    void Listen(CVAds::IAdsManagerEvents& events) {
        events.OnInitializationFinished().Add(this, &FlowAdsRecorder::InitializationFinished);
        events.OnAdStarted().Add(this, &FlowAdsRecorder::AdStarted);
        events.OnAdFinished().Add(this, &FlowAdsRecorder::AdFinished);
        events.OnInterstitialOpen().Add(this, &FlowAdsRecorder::InterstitialOpen);
        events.OnInterstitialClose().Add(this, &FlowAdsRecorder::InterstitialClose);
        events.OnRewardedOpen().Add(this, &FlowAdsRecorder::RewardedOpen);
        events.OnRewardedClose().Add(this, &FlowAdsRecorder::RewardedClose);
        events.OnRewardedFinished().Add(this, &FlowAdsRecorder::RewardedFinished);
    }
    void InitializationFinished() { Note("InitializationFinished"); }
    void AdStarted() { Note("AdStarted"); }
    void AdFinished() { Note("AdFinished"); }
    void InterstitialOpen() { Note("InterstitialOpen"); }
    void InterstitialClose() { Note("InterstitialClose"); }
    void RewardedOpen() { Note("RewardedOpen"); }
    void RewardedClose() { Note("RewardedClose"); }
    // The amount and currency go into the text, so a reward would show up as an extra entry; an
    // amount of 1 reads "RewardedFinished 1.000000 " and then the currency.
    void RewardedFinished(double amount, const std::string& currency) {
        Note("RewardedFinished " + std::to_string(amount) + " " + currency);
    }

private:
    void Note(const std::string& event) { out->push_back(who + event); }
};
REGISTER_COMPONENT(FlowAdsRecorder, "FlowAdsRecorder") {}

class FakeAdsManagerTest : public testing_support::TestWorld {
protected:
    // Makes a recorder on its own object and fills in both fields before returning it, so it can
    // listen at once.
    FlowAdsRecorder& Recorder(const std::string& who) {
        auto* r = GameObject::Create(who)->AddComponent<FlowAdsRecorder>();
        r->out = &heard;
        r->who = who;
        return *r;
    }
    // Shared by all recorders of a test, which is what makes the order between two of them
    // visible.
    std::vector<std::string> heard;
    // The test framework builds a new fixture for each test, so each starts with a manager whose
    // handler lists are untouched.
    FakeAdsManager ads;
};

TEST_F(FakeAdsManagerTest, EachShowRaisesOpenStartedCloseFinishedBeforeItReturnsAndNeverPays) {
    ads.InitializeCallbacks();
    ads.InitializeSDK();
    // Joins only after InitializeSDK, so an event raised inside that call is not heard; the frame
    // at the end shows that none follows later.
    Recorder("").Listen(ads);
    struct Case {
        // Names the trace and also picks the call below, so a new case needs its own branch there.
        const char* request;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"interstitial", {"InterstitialOpen", "AdStarted", "InterstitialClose", "AdFinished"}},
        // A rewarded video is shown and closed, never watched to the end: no reward.
        {"rewarded video", {"RewardedOpen", "AdStarted", "RewardedClose", "AdFinished"}},
    };
    const CVAds::MediationRewardedAdParams revive("revive");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        heard.clear();
        if (std::string(c.request) == "interstitial")
            ads.ShowInterstitial(nullptr);
        else
            ads.ShowRewardedVideo(&revive);
        // Compares the whole list with no frame run in between: a late, missing, extra or swapped
        // event fails, and so does a reward.
        EXPECT_EQ(heard, c.events);
    }
    heard.clear();
    // One frame gives anything queued or delayed the chance to arrive.
    Step();
    EXPECT_TRUE(heard.empty()) << "nothing comes later, not even the initialisation";
}

// The manager's own handlers write nothing to the list, so they show only in the counts, while the
// recorded order shows that handlers run in the order they were added.
TEST_F(FakeAdsManagerTest, HandlersAddedBeforeInitializeCallbacksRunBeforeItsNoOpsAndLaterOnesAfter) {
    Recorder("before ").Listen(ads);
    ads.InitializeCallbacks();
    Recorder("after ").Listen(ads);
    // Each list: the handler added before, the manager's own, the one added after.
    EXPECT_EQ(ads.OnInitializationFinished().count(), 3u);
    EXPECT_EQ(ads.OnAdStarted().count(), 3u);
    EXPECT_EQ(ads.OnAdFinished().count(), 3u);
    EXPECT_EQ(ads.OnInterstitialOpen().count(), 3u);
    EXPECT_EQ(ads.OnInterstitialClose().count(), 3u);
    EXPECT_EQ(ads.OnRewardedOpen().count(), 3u);
    EXPECT_EQ(ads.OnRewardedClose().count(), 3u);
    EXPECT_EQ(ads.OnRewardedFinished().count(), 3u);
    ads.ShowInterstitial(nullptr);
    const std::vector<std::string> expected = {
        "before InterstitialOpen",  "after InterstitialOpen",  "before AdStarted",  "after AdStarted",
        "before InterstitialClose", "after InterstitialClose", "before AdFinished", "after AdFinished"};
    // Four events with two recorders give eight entries: both hear one event before the next is
    // raised.
    EXPECT_EQ(heard, expected);
}

TEST_F(FakeAdsManagerTest, WithoutCallbacksEveryListStartsEmptyAndAShowStillEnds) {
    EXPECT_TRUE(ads.OnAdFinished().empty());
    EXPECT_TRUE(ads.OnRewardedFinished().empty());
    // The recorder does not exist yet, so this call leaves nothing in the list; it only has to
    // return.
    ads.ShowInterstitial(nullptr);  // events without handlers are skipped
    FlowAdsRecorder& r = Recorder("");
    ads.OnAdFinished().Add(&r, &FlowAdsRecorder::AdFinished);
    ads.OnAdFinished().Add(&r, &FlowAdsRecorder::AdFinished);
    ads.ShowInterstitial(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"AdFinished", "AdFinished"})) << "added twice, called twice";
    heard.clear();
    // Matching goes by object and method, not by the instance that was added, and one call takes
    // out a single entry even though two are equal.
    ads.OnAdFinished().Remove(&r, &FlowAdsRecorder::AdFinished);  // an equal handler, built anew
    ads.ShowInterstitial(nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"AdFinished"}) << "one removed, one left";
}

TEST_F(FakeAdsManagerTest, ThereIsNeverAVideoARewardOrRevenue) {
    ads.InitializeCallbacks();
    const CVAds::MediationRewardedAdParams shop("shop");
    EXPECT_FALSE(ads.IsRewardedVideoReady(nullptr));
    // Asked both without parameters and with a real placement, so the refusal does not hang on the
    // missing argument.
    EXPECT_FALSE(ads.IsRewardedVideoReady(&shop));
    EXPECT_EQ(ads.TimeUntilNextRewarded(), 0);
    EXPECT_EQ(ads.GetReward(shop), nullptr);
    int revenues = 0;
    // Subscribed before the loads and shows, because the stream does not replay earlier records to
    // a new subscriber.
    ads.AdRevenues().Subscribe([&](const CVAds::AdRevenue&) { ++revenues; });
    ads.LoadInterstitial(nullptr);
    ads.LoadRewardedVideo(&shop);
    ads.ShowInterstitial(nullptr);
    ads.ShowRewardedVideo(&shop);
    EXPECT_EQ(revenues, 0);
}

}  // namespace
