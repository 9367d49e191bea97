/*
 * Runs the revive offer from opening to one of two ends, Continue or Close. Enabling the component
 * looks up the ads facade, sets both buttons and then continues, closes or starts the countdown
 * coroutine. Each button handler stops that coroutine first, so the time limit cannot close an
 * offer the player has already answered. The video route is asynchronous: WatchVideoAd subscribes
 * RewardedAdResult and returns, and the revive happens only when a fitting result arrives.
 */
#include "game/menus/Menu_AskSaveMe.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraTrue.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/menus/MenuManager.h"
#include "services/ads/AdsController.h"
#include "services/ads/MediationAdParams.h"

using namespace engine;

REGISTER_COMPONENT(Menu_AskSaveMe, "Menu_AskSaveMe") {
    t.Field("timerTxt", &Menu_AskSaveMe::timerTxt);
    t.Field("timer", &Menu_AskSaveMe::timer);
    t.Field("watchVideoFreeLives", &Menu_AskSaveMe::watchVideoFreeLives);
    t.Field("btnSaveByHeart", &Menu_AskSaveMe::btnSaveByHeart);
    t.Field("btnWatchVideoAd", &Menu_AskSaveMe::btnWatchVideoAd);
    t.Field("Cam", &Menu_AskSaveMe::Cam);
    t.Op("SaveByHeart", &Menu_AskSaveMe::SaveByHeart);
    t.Op("WatchVideoAd", &Menu_AskSaveMe::WatchVideoAd);
    t.Op("Close", &Menu_AskSaveMe::Close);
    t.Op("Continue", &Menu_AskSaveMe::Continue);
}

namespace {

constexpr const char* kRevivePlacement = "revive";
constexpr const char* kLivesCurrency = "Lives";
/// The real-time clock adds up frame times in double; a countdown of whole seconds must end on
/// the frame that reaches them, not one frame later for want of the last rounding bit.
constexpr double kClockSlack = 1e-7;

// Yields 0 when there is no current world.
double RealTime() {
    return World::Current() ? World::Current()->clocks().realtime : 0.0;
}

}  // namespace

// ---- opening -------------------------------------------------------------------------------

void Menu_AskSaveMe::OnEnable() {
    Open();
}

void Menu_AskSaveMe::OnDisable() {
    StopAllCoroutines();
}

// An unassigned button counts as unavailable, so a panel without buttons closes at once.
bool Menu_AskSaveMe::Interactable(const Ref<Button>& button) const {
    const Button* b = button.get();
    return b && b->interactable;
}

void Menu_AskSaveMe::Open() {
    CVAds::AdsController* facade = CVAds::AdsController::Find();
    // Kept for WatchVideoAd and RewardedAdResult, which run later and fetch the facade through
    // this reference.
    adsController = facade;
    Log::Info("OnEnable ask menu");
    if (Button* life = btnSaveByHeart.get()) life->interactable = GlobalValue::SavedLive() > 0;
    if (Button* video = btnWatchVideoAd.get())
        video->interactable = facade && facade->IsRewardedVideoReady(nullptr);
    Log::Info("OnEnable buttons set");

    if (!GameManager::Instance) {
        Log::Warning("No GameManager instance available");
        return;  // the panel waits for a button
    }
    // Tested before the buttons, so a test level revives even with no life and no video. Calling
    // Continue directly leaves the life count untouched.
    if (GameManager::Instance->isTestLevel) {
        Log::Info("Continue because test");
        Continue();
        return;
    }
    if (Interactable(btnSaveByHeart) || Interactable(btnWatchVideoAd)) {
        Log::Info("Start timer countdown");
        StartCoroutine(StartCountingDown());
    } else {
        Log::Info("Close death screen");
        Close();
    }
}

// Measures from a fixed start instead of summing frames, so errors do not build up in the routine.
// With timer = 3 the label shows 3 at 0 s, 2 from 1 s and 1 from 2 s; at 3 s the loop breaks
// before writing, so 0 is never shown. A timer of 0 or less closes the offer without waiting a
// frame.
Routine Menu_AskSaveMe::StartCountingDown() {
    const double start = RealTime();
    for (;;) {
        const double elapsed = RealTime() - start;
        if (elapsed + kClockSlack >= double(timer)) break;
        if (Text* label = timerTxt.get()) label->text = std::to_string(timer - int(elapsed + kClockSlack));
        co_await NextFrame{};
    }
    Close();
}

// ---- the ways out --------------------------------------------------------------------------

void Menu_AskSaveMe::SaveByHeart() {
    // Relies on Open having enabled the button only when a life was in stock; the count is not
    // checked again here.
    StopAllCoroutines();
    SoundManager::Click();
    GlobalValue::SavedLive(GlobalValue::SavedLive() - 1);
    Continue();
    if (CameraTrue* zone = Cam.get()) zone->funcTrue();  // the revived player starts outside the zone
}

void Menu_AskSaveMe::WatchVideoAd() {
    StopAllCoroutines();
    SoundManager::Click();
    CVAds::AdsController* facade = adsController.get();
    CVAds::IAdsManagerEvents* events = facade ? facade->ManagerEvents() : nullptr;
    if (!events) {
        Log::Warning("Menu_AskSaveMe: no ads manager to show a rewarded video; the offer waits for a button");
        return;
    }
    // Subscribed before the video is requested, so that a result delivered during the call still
    // reaches the handler.
    events->OnRewardedFinished().Add(this, &Menu_AskSaveMe::RewardedAdResult);
    const CVAds::MediationRewardedAdParams revive(kRevivePlacement);
    facade->ShowRewardedVideo(&revive);
}

// Unsubscribes whatever the result, so a later video needs a new subscription from WatchVideoAd.
// With no lives left and watchVideoFreeLives = 3, a paid result leaves 3, because Continue takes
// none.
void Menu_AskSaveMe::RewardedAdResult(double amount, const std::string& currency) {
    CVAds::AdsController* facade = adsController.get();
    if (CVAds::IAdsManagerEvents* events = facade ? facade->ManagerEvents() : nullptr)
        events->OnRewardedFinished().Remove(this, &Menu_AskSaveMe::RewardedAdResult);
    // Only a paid video in lives revives; the amount need only be positive.
    if (amount <= 0 || currency != kLivesCurrency) return;
    GlobalValue::SavedLive(GlobalValue::SavedLive() + watchVideoFreeLives);
    Continue();
}

void Menu_AskSaveMe::Continue() {
    if (!MenuManager::Instance) {
        Log::Warning("Menu_AskSaveMe: no MenuManager in the level to continue through");
        return;
    }
    MenuManager::Instance->Continue();
}

void Menu_AskSaveMe::Close() {
    StopAllCoroutines();
    if (GameManager::Instance) GameManager::Instance->ShowGameOver();
    // A level run has at most one game over, and the game-over screen leads to another scene, so
    // the offer is not needed again.
    gameObject().SetActive(false);
    // Removes this component only; the panel object itself stays, inactive.
    Destroy(this);
}
