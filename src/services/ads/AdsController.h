#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "services/ads/IAdsManager.h"

namespace CVAds {

/// Which ads manager the facade builds.
enum class AdsManagerType : int {
    /// Over the ad mediation SDK: what the full game uses.
    Mediation = 0,
    /// FakeAdsManager: no SDK; every show request ends at once, nothing is ever paid.
    Fake = 1,
};

/// The ads facade: the one way game code reaches adverts. It owns an ads manager and forwards
/// every request to it unchanged. It sits on the scene object tagged "Ad", which is kept alive
/// across scene loads; callers find it with Find().
///
/// The facade is placed in every scene that may be opened first (each level, the home menu), so
/// a level opened directly still has one: the first copy created stays for the whole run and
/// every later copy, coming with the next scene, removes itself on creation.
///
/// Without a manager (Initialize refused, or it has not run yet) the forwarders do nothing:
/// no advert is shown, no rewarded video is ready, and ManagerEvents() and AdRevenues() are
/// null, so callers that wait for OnAdFinished must carry on without it.
class AdsController final : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// The application key of the ad mediation service for the Android build (scene data).
    std::string apiKeyAndroid;
    /// Which manager Initialize builds (scene data). The mediation manager needs apiKeyAndroid;
    /// the fake one needs nothing.
    AdsManagerType managerType = AdsManagerType::Mediation;
    /// False until Initialize has built the manager and started it; then true for the run.
    bool initialized = false;
    /// Every request goes here; empty until Initialize succeeds. Owned by the facade.
    std::unique_ptr<IAdsManager> adsManager;

    /// The manager seen through its events (subscribe and unsubscribe here); null without one.
    IAdsManagerEvents* ManagerEvents() const { return adsManager.get(); }
    /// Builds the manager of managerType, registers its callbacks, then starts its SDK. The
    /// mediation manager is refused, with the error "Ads api key is null", when apiKeyAndroid
    /// is empty; the facade then stays without a manager.
    void Initialize();
    /// The manager's revenue stream; null without a manager.
    Observable<AdRevenue>* AdRevenues() const { return adsManager ? &adsManager->AdRevenues() : nullptr; }

    void LoadInterstitial(const IInterstitialAdParams* adParams);
    void ShowInterstitial(const IInterstitialAdParams* adParams);
    /// 0 without a manager.
    int TimeUntilNextRewarded();
    /// False without a manager.
    bool IsRewardedVideoReady(const IRewardedAdParams* adParams);
    void LoadRewardedVideo(const IRewardedAdParams* adParams);
    void ShowRewardedVideo(const IRewardedAdParams* adParams);

    /// The facade of the scene object tagged "Ad" (a copy that is removing itself is skipped);
    /// null when the game has none.
    static AdsController* Find();

    /// Keeps the first facade alive across scene loads; a later copy removes itself.
    void Awake() override;
    /// First frame: Initialize().
    void Start() override;
    void OnDestroy() override;

private:
    /// The manager over the ad mediation SDK. The SDK adapter is not in the game yet: until it
    /// is, this logs an error and returns null, and the facade stays without a manager.
    std::unique_ptr<IAdsManager> CreateMediationAdsManager() const;

    /// The facade kept alive across scene loads; null until the first one is created.
    static AdsController* kept_;
};

}  // namespace CVAds
