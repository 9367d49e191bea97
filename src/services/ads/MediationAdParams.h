#pragma once

#include <string>
#include <utility>

#include "services/ads/IAdParams.h"

namespace CVAds {

/// A rewarded-video placement of the mediation service ("revive", "shop").
class MediationRewardedAdParams final : public IRewardedAdParams {
public:
    explicit MediationRewardedAdParams(std::string placementName) : placement(std::move(placementName)) {}

    std::string placement;

    const std::string& Id() const override { return placement; }
    void Id(std::string value) override { placement = std::move(value); }
};

/// An interstitial placement of the mediation service.
class MediationInterstitialAdParams final : public IInterstitialAdParams {
public:
    explicit MediationInterstitialAdParams(std::string placementName) : placement(std::move(placementName)) {}

    std::string placement;

    const std::string& Id() const override { return placement; }
    void Id(std::string value) override { placement = std::move(value); }
};

}  // namespace CVAds
