#pragma once

#include <string>

#include "engine/core/Event.h"
#include "services/ads/AdRevenue.h"
#include "services/ads/Subject.h"

namespace CVAds {

/// What an ads manager tells its callers. Every event is a multicast list of (target, method)
/// handlers: adding a handler twice calls it twice, removing an equal handler removes one
/// occurrence, removing one that is not there does nothing, and handlers of destroyed objects
/// are skipped. Callers add a handler before a request and remove it, by an equal handler,
/// inside it. Everything is raised on the main thread.
///
/// What each request raises (every manager keeps to this):
///
/// | request and outcome                                   | events, in order                          |
/// |-------------------------------------------------------|-------------------------------------------|
/// | interstitial shown, then closed                       | InterstitialOpen, AdStarted; later        |
/// |                                                       | InterstitialClose, AdFinished             |
/// | interstitial refused (interval), failed, unavailable  | AdFinished                                |
/// | rewarded video shown                                  | RewardedOpen, AdStarted                   |
/// | rewarded video watched to the end                     | RewardedFinished(amount, currency),       |
/// |                                                       | AdFinished                                |
/// | rewarded video closed                                 | RewardedClose, AdFinished                 |
/// | rewarded video refused, failed, unavailable           | AdFinished only                           |
///
/// So every request ends in OnAdFinished (a video watched and then closed raises it twice), and a
/// refusal raises it before the show call returns.
class IAdsManagerEvents {
public:
    /// What a rewarded-video handler takes: the amount earned and its currency ("Lives",
    /// "Coins"). A handler is a method `void M(double amount, const std::string& currency)`.
    using RewardedHandler = void(double amount, const std::string& currency);
    using AdEvent = engine::Event<>;
    using RewardedEvent = engine::Event<double, const std::string&>;

    virtual ~IAdsManagerEvents() = default;

    /// One record per paid impression, published on the main thread; nothing is replayed to a
    /// late subscriber.
    virtual Observable<AdRevenue>& AdRevenues() = 0;
    /// The SDK finished initialising.
    virtual AdEvent& OnInitializationFinished() = 0;
    /// Any advert came on screen.
    virtual AdEvent& OnAdStarted() = 0;
    /// An advert request ended: closed, finished, failed or refused (see the table above).
    virtual AdEvent& OnAdFinished() = 0;
    virtual AdEvent& OnInterstitialOpen() = 0;
    virtual AdEvent& OnInterstitialClose() = 0;
    virtual AdEvent& OnRewardedOpen() = 0;
    virtual AdEvent& OnRewardedClose() = 0;
    /// The viewer watched a rewarded video to the end and earned `amount` of `currency`.
    virtual RewardedEvent& OnRewardedFinished() = 0;
};

}  // namespace CVAds
