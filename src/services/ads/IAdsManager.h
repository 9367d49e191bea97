#pragma once

#include <memory>

#include "services/ads/AdReward.h"
#include "services/ads/IAdParams.h"
#include "services/ads/IAdsManagerEvents.h"

namespace CVAds {

/// An ads manager: shows interstitials and rewarded videos and reports through its events
/// (IAdsManagerEvents). A null parameter object means the placement "default", except for
/// GetReward, which needs one. Created by the facade (AdsController), which calls
/// InitializeCallbacks and then InitializeSDK once, in that order, on the main thread.
class IAdsManager : public IAdsManagerEvents {
public:
    /// Registers with the SDK for its notifications. Called once, before InitializeSDK.
    virtual void InitializeCallbacks() = 0;
    /// Starts the SDK.
    virtual void InitializeSDK() = 0;
    /// Asks for an interstitial to be fetched.
    virtual void LoadInterstitial(const IInterstitialAdParams* adParams) = 0;
    /// Shows an interstitial now if allowed and available; always ends in OnAdFinished.
    virtual void ShowInterstitial(const IInterstitialAdParams* adParams) = 0;
    /// Whether a rewarded video can be shown now for that placement.
    virtual bool IsRewardedVideoReady(const IRewardedAdParams* adParams) = 0;
    /// Whole seconds before another rewarded video may be shown; zero or negative when none.
    virtual int TimeUntilNextRewarded() = 0;
    /// The reward configured for the placement; null when the manager has none.
    virtual std::unique_ptr<IReward> GetReward(const IRewardedAdParams& adParams) = 0;
    /// Asks for a rewarded video to be fetched.
    virtual void LoadRewardedVideo(const IRewardedAdParams* adParams) = 0;
    /// Shows a rewarded video now if allowed and available; always ends in OnAdFinished, and
    /// pays (OnRewardedFinished) only when watched to the end.
    virtual void ShowRewardedVideo(const IRewardedAdParams* adParams) = 0;
};

}  // namespace CVAds
