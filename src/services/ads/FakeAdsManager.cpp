/*
 * Answers each show request by raising its events synchronously, so handlers have run before the
 * call returns and must be added beforehand.
 */
#include "services/ads/FakeAdsManager.h"

namespace CVAds {
namespace {

void Nothing() {}
// The rewarded event passes an amount and a currency, so it needs a placeholder with its own
// signature.
void NothingRewarded(double, const std::string&) {}

}  // namespace

void FakeAdsManager::InitializeCallbacks() {
    onInitializationFinished_.Add(&Nothing);
    onAdStarted_.Add(&Nothing);
    onAdFinished_.Add(&Nothing);
    onInterstitialOpen_.Add(&Nothing);
    onInterstitialClose_.Add(&Nothing);
    onRewardedOpen_.Add(&Nothing);
    onRewardedClose_.Add(&Nothing);
    onRewardedFinished_.Add(&NothingRewarded);
}

void FakeAdsManager::ShowInterstitial(const IInterstitialAdParams*) {
    onInterstitialOpen_.Invoke();
    onAdStarted_.Invoke();
    onInterstitialClose_.Invoke();
    // Raised last, so a caller that resumes the game here has already been told of the close.
    onAdFinished_.Invoke();
}

std::unique_ptr<IReward> FakeAdsManager::GetReward(const IRewardedAdParams&) {
    return nullptr;
}

void FakeAdsManager::ShowRewardedVideo(const IRewardedAdParams*) {
    onRewardedOpen_.Invoke();
    onAdStarted_.Invoke();
    onRewardedClose_.Invoke();
    onAdFinished_.Invoke();
}

}  // namespace CVAds
