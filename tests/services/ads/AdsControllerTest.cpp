// The ads facade: which manager it builds from its scene data, the refusal of an empty key, the
// forwarders without a manager, one facade for the whole run however many scenes bring one, and
// the revenue stream's subscriptions.

#include <string>

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "services/ads/AdsController.h"
#include "services/ads/FakeAdsManager.h"
#include "services/ads/MediationAdParams.h"
#include "support/TestWorld.h"

using namespace engine;
using CVAds::AdsController;

namespace {

class AdsControllerTest : public testing_support::TestWorld {
protected:
    AdsControllerTest() : TestWorld(Content().path()) {}

    static testing_support::TempDir& Content() {
        static testing_support::TempDir dir;
        static bool written = false;
        if (written) return dir;
        written = true;
        dir.Write("project.json", R"({"scenes": ["Menu", "Level"], "tags": ["Ad"]})");
        const char* facade = R"({"objects": [{"id": "ads", "name": "Ads", "tag": "Ad",
            "components": [{"type": "AdsController", "managerType": "Fake"}]}]})";
        dir.Write("scenes/Menu.json", facade);
        dir.Write("scenes/Level.json", facade);
        return dir;
    }

    /// A facade on a new object, started by its first frame.
    AdsController& Facade(const std::string& key, CVAds::AdsManagerType type) {
        GameObject* o = GameObject::Create("Ads");
        o->tag("Ad");
        auto* facade = o->AddComponent<AdsController>();
        facade->apiKeyAndroid = key;
        facade->managerType = type;
        Step();
        return *facade;
    }
};

TEST_F(AdsControllerTest, TheManagerFollowsTheSceneDataAndTheMediationOneNeedsAKey) {
    struct Case {
        const char* why;
        CVAds::AdsManagerType type;
        const char* key;
        bool initialized;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {"the fake manager needs no key", CVAds::AdsManagerType::Fake, "", true, nullptr},
        {"the mediation manager without a key", CVAds::AdsManagerType::Mediation, "", false,
         "Ads api key is null"},
        // The mediation manager is not in the game yet: refused with its own message.
        {"the mediation manager with a key", CVAds::AdsManagerType::Mediation, "app-key", false,
         "the mediation ads manager is not in this build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        world.reset();
        world = std::make_unique<World>(World::Options{Content().path(), {}});
        log.Clear();
        AdsController& facade = Facade(c.key, c.type);
        EXPECT_EQ(facade.initialized, c.initialized);
        EXPECT_EQ(facade.adsManager != nullptr, c.initialized);
        EXPECT_EQ(facade.ManagerEvents() != nullptr, c.initialized);
        if (c.logged)
            EXPECT_EQ(log.Count(c.logged), 1);
        else
            EXPECT_TRUE(log.lines.empty());
        if (c.initialized) {
            EXPECT_NE(dynamic_cast<CVAds::FakeAdsManager*>(facade.adsManager.get()), nullptr);
            EXPECT_EQ(facade.AdRevenues(), &facade.adsManager->AdRevenues());
        } else {
            // Without a manager every request is a quiet no: nothing shown, nothing ready.
            const CVAds::MediationRewardedAdParams revive("revive");
            facade.ShowInterstitial(nullptr);
            facade.ShowRewardedVideo(&revive);
            facade.LoadInterstitial(nullptr);
            facade.LoadRewardedVideo(&revive);
            EXPECT_FALSE(facade.IsRewardedVideoReady(nullptr));
            EXPECT_EQ(facade.TimeUntilNextRewarded(), 0);
            EXPECT_EQ(facade.AdRevenues(), nullptr);
        }
        // A second Initialize keeps the manager and the handlers callers added to it.
        CVAds::IAdsManager* manager = facade.adsManager.get();
        facade.Initialize();
        EXPECT_EQ(facade.adsManager.get(), manager);
    }
}

TEST_F(AdsControllerTest, TheFirstFacadeLivesThroughSceneLoadsAndLaterCopiesRemoveThemselves) {
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Step();
    AdsController* first = AdsController::Find();
    ASSERT_NE(first, nullptr);
    const ObjectId firstId = first->id();
    EXPECT_TRUE(first->initialized);

    for (const char* scene : {"Level", "Menu", "Level"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(world->LoadSceneNow(scene));
        // The copy that came with the scene is on its way out and already out of sight.
        EXPECT_EQ(AdsController::Find(), first);
        Step();
        const auto facades = world->FindObjectsOfType<AdsController>(true);
        ASSERT_EQ(facades.size(), 1u);
        EXPECT_EQ(facades[0]->id(), firstId);
    }
}

TEST_F(AdsControllerTest, TheRevenueStreamReachesCurrentSubscribersOnlyAndForgetsDestroyedOnes) {
    CVAds::Subject<CVAds::AdRevenue> stream;
    CVAds::AdRevenue record;
    record.Revenue(0.5);
    int early = 0, late = 0, owned = 0;
    const CVAds::SubscriptionId earlyId = stream.Subscribe([&](const CVAds::AdRevenue&) { ++early; });
    GameObject* owner = GameObject::Create("Owner");
    stream.Subscribe([&](const CVAds::AdRevenue& r) { owned += r.Revenue() == 0.5; }, owner);
    stream.OnNext(record);
    stream.Subscribe([&](const CVAds::AdRevenue&) { ++late; });  // nothing replayed
    EXPECT_EQ(late, 0);
    stream.Unsubscribe(earlyId);
    Destroy(owner);
    Step();
    stream.OnNext(record);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(owned, 1) << "its object was destroyed after the first record";
    EXPECT_EQ(late, 1);
    EXPECT_EQ(stream.observerCount(), 1u);
}

}  // namespace
