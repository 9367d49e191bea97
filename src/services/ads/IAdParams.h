#pragma once

#include <string>

namespace CVAds {

/// Where a rewarded video is shown (the placement name, "revive", "shop"). A null parameter
/// object means the placement "default".
class IRewardedAdParams {
public:
    virtual ~IRewardedAdParams() = default;
    virtual const std::string& Id() const = 0;
    virtual void Id(std::string value) = 0;
};

/// Where an interstitial is shown. The game asks with none: the placement "default".
class IInterstitialAdParams {
public:
    virtual ~IInterstitialAdParams() = default;
    virtual const std::string& Id() const = 0;
    virtual void Id(std::string value) = 0;
};

/// Where a banner is shown. The game shows no banners; kept for the managers' contract.
class IBannerAdParams {
public:
    virtual ~IBannerAdParams() = default;
    virtual const std::string& Id() const = 0;
    virtual void Id(std::string value) = 0;
};

}  // namespace CVAds
