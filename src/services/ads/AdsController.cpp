/*
 * Keeps one ads facade alive across scenes and passes advert requests to the manager it owns.
 * Awake settles which copy survives, Start then builds the manager through Initialize, and the
 * request methods forward to it or fall back to doing nothing. Find reaches the facade through its
 * tag rather than through kept_.
 */
#include "services/ads/AdsController.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "services/ads/FakeAdsManager.h"

using namespace engine;

namespace CVAds {

[[maybe_unused]] static const bool kAdsManagerTypeRegistered = Registry::RegisterEnum<AdsManagerType>(
    "AdsManagerType", {{"Mediation", AdsManagerType::Mediation}, {"Fake", AdsManagerType::Fake}});

REGISTER_COMPONENT(AdsController, "AdsController") {
    t.Field("apiKeyAndroid", &AdsController::apiKeyAndroid);
    t.Field("managerType", &AdsController::managerType);
    t.Op("Initialize", &AdsController::Initialize);
}

AdsController* AdsController::kept_ = nullptr;

namespace {
constexpr const char* kAdsTag = "Ad";
}  // namespace

AdsController* AdsController::Find() {
    World* world = World::Current();
    if (!world) return nullptr;
    // The search goes on past tagged objects that carry no usable facade instead of giving up at
    // the first one.
    for (GameObject* tagged : world->FindAllWithTag(kAdsTag)) {
        if (tagged->IsDestroying()) continue;
        if (auto* facade = tagged->GetComponent<AdsController>(); facade && !facade->IsDestroying())
            return facade;
    }
    return nullptr;
}

void AdsController::Awake() {
    // The second test lets the kept facade pass through here again without removing itself.
    if (kept_ && kept_ != this) {
        // The next scene brought its own copy: the first facade, and its manager, stay. Hidden
        // at once so that nothing looking for the object tagged "Ad" finds this one first.
        gameObject().SetActive(false);
        Destroy(&gameObject());
        return;
    }
    kept_ = this;
    DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
    Initialize();
}

void AdsController::OnDestroy() {
    // A surplus copy is destroyed too, and must not clear the pointer to the facade that stays.
    // Once the kept one goes, the next copy created can take its place.
    if (kept_ == this) kept_ = nullptr;
}

void AdsController::Initialize() {
    // Set only at the very end, so a refused attempt leaves it false and a later call tries again,
    // for example after apiKeyAndroid has been filled in.
    if (initialized) return;  // one manager for the whole run
    std::unique_ptr<IAdsManager> manager;
    if (managerType == AdsManagerType::Fake) {
        manager = std::make_unique<FakeAdsManager>();
    } else {
        // The key is checked only on this branch; the fake manager starts without one.
        if (apiKeyAndroid.empty()) {
            Log::Error("Ads api key is null");
            return;
        }
        manager = CreateMediationAdsManager();
        if (!manager) return;
    }
    // Stored before it is started, so a handler that runs during start-up and comes back through
    // the facade already finds the manager.
    adsManager = std::move(manager);
    // The callbacks are registered before the SDK starts, so none of its notifications is lost.
    adsManager->InitializeCallbacks();
    adsManager->InitializeSDK();
    initialized = true;
}

std::unique_ptr<IAdsManager> AdsController::CreateMediationAdsManager() const {
    Log::Error("AdsController on \"" + gameObject().Path() +
               "\": the mediation ads manager is not in this build; no adverts will be shown (set "
               "managerType to Fake to run without an SDK)");
    return nullptr;
}

void AdsController::LoadInterstitial(const IInterstitialAdParams* adParams) {
    if (adsManager) adsManager->LoadInterstitial(adParams);
}

void AdsController::ShowInterstitial(const IInterstitialAdParams* adParams) {
    if (adsManager) adsManager->ShowInterstitial(adParams);
}

int AdsController::TimeUntilNextRewarded() {
    // Without a manager 0 means no wait, not that a video can be shown; IsRewardedVideoReady
    // answers that.
    return adsManager ? adsManager->TimeUntilNextRewarded() : 0;
}

bool AdsController::IsRewardedVideoReady(const IRewardedAdParams* adParams) {
    return adsManager && adsManager->IsRewardedVideoReady(adParams);
}

void AdsController::LoadRewardedVideo(const IRewardedAdParams* adParams) {
    if (adsManager) adsManager->LoadRewardedVideo(adParams);
}

void AdsController::ShowRewardedVideo(const IRewardedAdParams* adParams) {
    if (adsManager) adsManager->ShowRewardedVideo(adParams);
}

}  // namespace CVAds
