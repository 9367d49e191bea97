#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace CVAds {
class AdsController;
}
class CameraTrue;

/// The revive offer, on the revive-offer panel: a countdown of `timer` seconds of real time and
/// two ways to continue from the last checkpoint, spending a life or watching a rewarded video
/// that grants `watchVideoFreeLives` lives (and spends none). The countdown running out, the
/// close button, or neither way being available ends the level in the game-over screen. On a
/// test level the offer revives at once, for free.
///
/// Enabling the component opens the offer (MenuManager.ShowAskForContinueCo enables it after
/// showing the panel; MenuManager.Continue disables it). The buttons' interactive state is
/// decided once, at opening.
class Menu_AskSaveMe final : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// Shows the whole seconds left.
    engine::Ref<engine::Text> timerTxt;
    /// Length of the countdown, in whole seconds of real time: the time scale does not affect it.
    int timer = 3;
    /// Lives a rewarded video grants.
    int watchVideoFreeLives = 3;
    /// Continues by spending a life; interactive when there is a life to spend.
    engine::Ref<engine::Button> btnSaveByHeart;
    /// Continues by watching a rewarded video; interactive when one is ready.
    engine::Ref<engine::Button> btnWatchVideoAd;
    /// Optional camera switch zone put back to its usual camera after a revive paid with a life.
    engine::Ref<CameraTrue> Cam;
    /// The ads facade, looked up each time the offer opens.
    engine::Ref<CVAds::AdsController> adsController;

    // ---- bound to the panel's buttons ----------------------------------------------------
    /// Spends one life and revives.
    void SaveByHeart();
    /// Stops the countdown and asks for a rewarded video (placement "revive"); a paid result
    /// revives.
    void WatchVideoAd();
    /// No revive: the game-over screen follows, and this offer is gone for the rest of the run.
    void Close();

    /// MenuManager.Instance.Continue(): hides the panel, disables this offer, revives.
    void Continue();
    /// The countdown: each frame the label shows the seconds left, and at `timer` seconds of
    /// real time the offer closes.
    engine::Routine StartCountingDown();
    /// Handler of the facade's OnRewardedFinished: revives when `amount` is positive and the
    /// currency is "Lives"; anything else leaves the offer open without a countdown.
    void RewardedAdResult(double amount, const std::string& currency);

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Opening: the buttons, then the test-level shortcut, the countdown, or the close.
    void Open();
    bool Interactable(const engine::Ref<engine::Button>& button) const;
};
