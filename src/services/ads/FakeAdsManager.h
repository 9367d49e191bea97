#pragma once

#include "services/ads/IAdsManager.h"

namespace CVAds {

/// An ads manager without an SDK, a network or timing: every show request is answered inside
/// the call with the events a real advert raises when it is shown and closed, so the game's
/// flows that wait for an advert (the revive offer, the level finish) run straight through. It
/// never has a rewarded video ready and never pays a reward, and its revenue stream never
/// publishes.
class FakeAdsManager final : public IAdsManager {
public:
    /// Adds one handler that does nothing to each of the eight events, so no list is empty
    /// afterwards; handlers added earlier run before it, handlers added later after it.
    void InitializeCallbacks() override;
    /// Nothing to start: OnInitializationFinished is never raised.
    void InitializeSDK() override {}
    void LoadInterstitial(const IInterstitialAdParams*) override {}
    /// Raises OnInterstitialOpen, OnAdStarted, OnInterstitialClose, OnAdFinished, in that order,
    /// before returning. No minimum interval.
    void ShowInterstitial(const IInterstitialAdParams* adParams) override;
    bool IsRewardedVideoReady(const IRewardedAdParams*) override { return false; }
    int TimeUntilNextRewarded() override { return 0; }
    /// No reward: null.
    std::unique_ptr<IReward> GetReward(const IRewardedAdParams& adParams) override;
    void LoadRewardedVideo(const IRewardedAdParams*) override {}
    /// Raises OnRewardedOpen, OnAdStarted, OnRewardedClose, OnAdFinished, in that order, before
    /// returning; never OnRewardedFinished.
    void ShowRewardedVideo(const IRewardedAdParams* adParams) override;

    Observable<AdRevenue>& AdRevenues() override { return adRevenues_; }
    AdEvent& OnInitializationFinished() override { return onInitializationFinished_; }
    AdEvent& OnAdStarted() override { return onAdStarted_; }
    AdEvent& OnAdFinished() override { return onAdFinished_; }
    AdEvent& OnInterstitialOpen() override { return onInterstitialOpen_; }
    AdEvent& OnInterstitialClose() override { return onInterstitialClose_; }
    AdEvent& OnRewardedOpen() override { return onRewardedOpen_; }
    AdEvent& OnRewardedClose() override { return onRewardedClose_; }
    RewardedEvent& OnRewardedFinished() override { return onRewardedFinished_; }

private:
    AdEvent onInitializationFinished_;
    AdEvent onAdStarted_;
    AdEvent onAdFinished_;
    AdEvent onInterstitialOpen_;
    AdEvent onInterstitialClose_;
    AdEvent onRewardedOpen_;
    AdEvent onRewardedClose_;
    RewardedEvent onRewardedFinished_;
    /// Never published on: the fake has no impressions to report.
    Subject<AdRevenue> adRevenues_;
};

}  // namespace CVAds
