/*
 * Runs the user interface of one level. Start leaves only the HUD open, records the x of the
 * player and of the finish, and applies the sound switches; Update then rewrites the HUD from
 * GlobalValue and the current player. The revive offer and the end panels open in two steps: a
 * public call schedules its Co counterpart through Invoke, which swaps the HUD for the panel. The
 * toggles flip the shared GlobalValue flags before they touch SoundManager, and NextLevel and Home
 * set levelPlaying before they request the load.
 */
#include "game/menus/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/menus/Menu_AskSaveMe.h"
#include "game/player/PlayerController.h"

using namespace engine;

REGISTER_COMPONENT(MenuManager, "MenuManager") {
    t.Field("uI", &MenuManager::uI);
    t.Field("gameOver", &MenuManager::gameOver);
    t.Field("finish", &MenuManager::finish);
    t.Field("pauseUI", &MenuManager::pauseUI);
    t.Field("askForContinue", &MenuManager::askForContinue);
    t.Field("LoadingUI", &MenuManager::LoadingUI);
    t.Field("txtStars", &MenuManager::txtStars);
    t.Field("txtLives", &MenuManager::txtLives);
    t.Field("txtLevels", &MenuManager::txtLevels);
    t.Field("txtBullet", &MenuManager::txtBullet);
    t.Field("butNext", &MenuManager::butNext);
    t.Field("progressSlider", &MenuManager::progressSlider);
    t.Field("jetpackSlider", &MenuManager::jetpackSlider);
    t.Field("txtJetpackRemainPercent", &MenuManager::txtJetpackRemainPercent);
    t.Field("star1", &MenuManager::star1);
    t.Field("star2", &MenuManager::star2);
    t.Field("star3", &MenuManager::star3);
    t.Field("collectColor", &MenuManager::collectColor);
    t.Field("soundImage", &MenuManager::soundImage);
    t.Field("musicImage", &MenuManager::musicImage);
    t.Field("soundImageOn", &MenuManager::soundImageOn);
    t.Field("soundImageOff", &MenuManager::soundImageOff);
    t.Field("musicImageOn", &MenuManager::musicImageOn);
    t.Field("musicImageOff", &MenuManager::musicImageOff);
    t.Op("ShowAskForContinue", &MenuManager::ShowAskForContinue);
    // This name has to match the string ShowAskForContinue passes to Invoke; the same holds for
    // GameOverCo and FinishCo.
    t.Op("ShowAskForContinueCo", &MenuManager::ShowAskForContinueCo);
    t.Op("Continue", &MenuManager::Continue);
    t.Op("GameOver", &MenuManager::GameOver);
    t.Op("GameOverCo", &MenuManager::GameOverCo);
    t.Op("Finish", &MenuManager::Finish);
    t.Op("FinishCo", &MenuManager::FinishCo);
    t.Op("CollectStar", &MenuManager::CollectStar);
    t.Op("TurnSound", &MenuManager::TurnSound);
    t.Op("TurnMusic", &MenuManager::TurnMusic);
    t.Op("Pause", &MenuManager::Pause);
    t.Op("Restart", &MenuManager::Restart);
    t.Op("NextLevel", &MenuManager::NextLevel);
    t.Op("Home", &MenuManager::Home);
}

MenuManager* MenuManager::Instance = nullptr;

namespace {

constexpr int kNoLevel = -1;
constexpr int kLastLevel = 20;
constexpr const char* kHomeScene = "HomeScene";
constexpr const char* kFinishTag = "Finish";
/// Seconds of game time before each panel opens.
constexpr float kReviveOfferDelay = 1;
constexpr float kGameOverDelay = 1;
constexpr float kFinishDelay = 2;

// An unset or vanished panel is skipped, so callers need no check of their own.
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* o = panel.get()) o->SetActive(shown);
}

void SetLabels(const std::vector<Ref<Text>>& labels, const std::string& text) {
    for (const Ref<Text>& label : labels) {
        if (Text* l = label.get()) l->text = text;
    }
}

// Null means either that the panel is missing or that it lacks the component; ShowAskForContinueCo
// tells the two apart in its warning.
Menu_AskSaveMe* OfferOn(const Ref<GameObject>& panel) {
    GameObject* o = panel.get();
    return o ? o->GetComponent<Menu_AskSaveMe>() : nullptr;
}

// A scene without a GameManager counts as a normal level.
bool IsTestLevel() {
    return GameManager::Instance && GameManager::Instance->isTestLevel;
}

/// A HUD counter: "x" and the number ("x12").
std::string Count(int n) {
    std::string text = "x";
    text += std::to_string(n);
    return text;
}

}  // namespace

// ---- life cycle ----------------------------------------------------------------------------

void MenuManager::Awake() {
    Instance = this;
}

void MenuManager::OnDestroy() {
    // A newer menu that has already taken Instance keeps it.
    if (Instance == this) Instance = nullptr;
}

void MenuManager::OnEnable() {
    // The flags outlive a disable and enable of the HUD, the slots' colour may not.
    if (isCollectStar1 && star1) star1->color = collectColor;
    if (isCollectStar2 && star2) star2->color = collectColor;
    if (isCollectStar3 && star3) star3->color = collectColor;
}

std::string MenuManager::ValidateContent() const {
    // An unset askForContinue passes here; it is reported only when ShowAskForContinueCo tries to
    // open the offer.
    if (askForContinue && !askForContinue->GetComponent<Menu_AskSaveMe>())
        return "askForContinue (\"" + askForContinue->name() + "\") has no Menu_AskSaveMe component";
    return "";
}

void MenuManager::Start() {
    Show(uI, true);
    Show(gameOver, false);
    Show(finish, false);
    Show(pauseUI, false);
    Show(askForContinue, false);
    Show(LoadingUI, false);
    // Enabling the component is what opens the offer, so it has to be off until
    // ShowAskForContinueCo turns it on.
    if (Menu_AskSaveMe* offer = OfferOn(askForContinue)) offer->enabled(false);

    // A restart from the pause panel reloads the level at time scale 0.
    if (Time::timeScale() == 0) Time::timeScale(1);

    // Without a GameManager or a player startPos keeps its 0, and progress is then measured from x
    // 0.
    if (GameManager::Instance) {
        if (PlayerController* player = GameManager::Instance->Player())
            startPos = player->transform().position().x;
    }
    if (GameObject* finishPoint = World::Current()->FindWithTag(kFinishTag)) {
        finishPos = finishPoint->transform().position().x;
    } else {
        Log::Error("NO FINISH POINT ON SCENE!");
    }

    SetLabels(txtLevels, LevelTitle(GlobalValue::levelPlaying));
    ShowSoundIcon();
    ShowMusicIcon();
    // Switched-off channels are silenced; switched-on ones keep their volume.
    if (!GlobalValue::isSound) SoundManager::SoundVolume(0);
    // A new scene brings a new SoundManager whose channels begin at their starting volumes, so the
    // switches have to be applied again in each level. The channels are made in SoundManager's
    // Awake; before that these calls would have no effect.
    if (!GlobalValue::isMusic) SoundManager::MusicVolume(0);
}

// ---- the HUD -------------------------------------------------------------------------------

void MenuManager::Update() {
    SetLabels(txtStars, Count(GlobalValue::SavedCoins()));
    const bool test = IsTestLevel();
    SetLabels(txtLives, test ? std::string("Test level") : Count(GlobalValue::SavedLive()));
    if (Text* bullets = txtBullet.get())
        bullets->text = test ? "Test Level" : std::to_string(GlobalValue::Bullets());

    // Read through GameManager every frame: a respawn brings a new player object.
    PlayerController* player = GameManager::Instance ? GameManager::Instance->Player() : nullptr;
    // With no player the gauge is emptied and hidden, while the progress bar keeps its last value.
    if (!player) {
        RefreshJetpackGauge(0, 0, false);
        return;
    }
    RefreshProgress(player->transform().position().x);
    RefreshJetpackGauge(player->jetpackRemainTime, player->jetpackDrainTimeOut, player->isJetpackActived);
}

void MenuManager::RefreshProgress(float playerX) {
    Slider* slider = progressSlider.get();
    if (!slider) return;
    // With the start at -5 and the finish at 95, a player at 20 gives 25 / 100 = 0.25. A finish to
    // the left works too, as both differences turn negative. Equal positions give 0 instead of a
    // division by zero, and the clamp holds the bar at its ends when the player goes past them.
    slider->value =
        startPos == finishPos ? 0.0f : std::clamp((playerX - startPos) / (finishPos - startPos), 0.0f, 1.0f);
}

void MenuManager::RefreshJetpackGauge(float remain, float drainTimeOut, bool carried) {
    Slider* slider = jetpackSlider.get();
    // Comparing first means SetActive is called only when the jetpack is gained or lost, not every
    // frame.
    if (slider && slider->gameObject().activeSelf() != carried) slider->gameObject().SetActive(carried);
    // A template without fuel time shows an empty tank rather than a division by zero.
    const float ratio = drainTimeOut > 0 ? remain / drainTimeOut : 0.0f;
    if (slider) slider->value = ratio;
    // Rounded to the nearest whole percent: 1 s left of 3 s shows "33%". The ratio is not clamped
    // here, so more fuel than the drain time would read above 100%.
    if (Text* percent = txtJetpackRemainPercent.get())
        percent->text = std::to_string(std::lround(ratio * 100)) + "%";
}

void MenuManager::CollectStar(int ID) {
    // Picks the slot by address, so an ID outside 1 to 3 leaves a null pointer and returns before
    // any flag changes.
    Ref<Image>* slot = ID == 1 ? &star1 : ID == 2 ? &star2 : ID == 3 ? &star3 : nullptr;
    if (!slot) return;
    // The flag below is set even if the slot has no image; OnEnable repaints the slots from the
    // flags.
    if (Image* image = slot->get()) image->color = collectColor;
    (ID == 1 ? isCollectStar1 : ID == 2 ? isCollectStar2 : isCollectStar3) = true;
}

std::string MenuManager::LevelTitle(int levelPlaying) {
    // Only -1 gives the test title; 7 gives "Level 7", with the blank supplied by Translate.
    if (levelPlaying == kNoLevel) return "TEST ALL FEATURES";
    return Translate("Level") + std::to_string(levelPlaying);
}

std::string MenuManager::Translate(const std::string& term) {
    // The English text of each term. A term's text carries its own trailing blank where a
    // number follows it directly ("Level 7").
    if (term == "Level") return "Level ";
    // A term without an entry is shown as it is.
    return term;
}

// ---- sound and music toggles ---------------------------------------------------------------

void MenuManager::ShowSoundIcon() {
    if (Image* image = soundImage.get()) image->sprite = GlobalValue::isSound ? soundImageOn : soundImageOff;
}

void MenuManager::ShowMusicIcon() {
    if (Image* image = musicImage.get()) image->sprite = GlobalValue::isMusic ? musicImageOn : musicImageOff;
}

void MenuManager::TurnSound() {
    GlobalValue::isSound = !GlobalValue::isSound;
    ShowSoundIcon();
    // Switching on goes to full volume, not back to an earlier value.
    SoundManager::SoundVolume(GlobalValue::isSound ? 1.0f : 0.0f);
    SoundManager::Click();  // after the switch: switching off is silent
}

void MenuManager::TurnMusic() {
    GlobalValue::isMusic = !GlobalValue::isMusic;
    ShowMusicIcon();
    // The music returns at musicsGameVolume, not at the level it had before: a channel that
    // started at 0.4 comes back at 0.5 if the field has its default. Without a sound player the 0
    // does not matter, since MusicVolume then does nothing.
    const float on = SoundManager::Instance ? SoundManager::Instance->musicsGameVolume : 0.0f;
    SoundManager::MusicVolume(GlobalValue::isMusic ? on : 0.0f);
    // The click uses the effect channel, so it is heard when the music goes off, provided the
    // sound is on.
    SoundManager::Click();
}

// ---- the revive offer ----------------------------------------------------------------------

void MenuManager::ShowAskForContinue() {
    // The HUD stays up during the delay; only the delayed call hides it.
    Invoke("ShowAskForContinueCo", kReviveOfferDelay);
}

void MenuManager::ShowAskForContinueCo() {
    Show(uI, false);
    Show(askForContinue, true);
    Menu_AskSaveMe* offer = OfferOn(askForContinue);
    if (!offer) {
        Log::Warning("MenuManager on \"" + gameObject().Path() +
                     "\": no revive offer to open (askForContinue " +
                     (askForContinue ? "has no Menu_AskSaveMe" : "is not set") + ")");
        return;
    }
    offer->enabled(true);  // enabling opens the offer
}

void MenuManager::Continue() {
    Show(uI, true);
    Show(askForContinue, false);
    // Switched off again so that the next revive offer can open by being enabled.
    if (Menu_AskSaveMe* offer = OfferOn(askForContinue)) offer->enabled(false);
    if (GameManager::Instance) GameManager::Instance->Continue();
}

// ---- level end -----------------------------------------------------------------------------

void MenuManager::GameOver() {
    Invoke("GameOverCo", kGameOverDelay);
}

void MenuManager::Finish() {
    Invoke("FinishCo", kFinishDelay);
}

void MenuManager::GameOverCo() {
    ShowEndPanel(gameOver.get());
}

void MenuManager::FinishCo() {
    ShowEndPanel(finish.get());
}

// Shared by both endings, so a lost level also offers the next one if it was unlocked earlier.
// Playing level 4 with LevelHighest 5 shows the buttons; playing level 5 with LevelHighest 5 hides
// them.
void MenuManager::ShowEndPanel(GameObject* panel) {
    // At the finish of the highest unlocked level FinishGame has already raised LevelHighest.
    const bool nextUnlocked = !IsTestLevel() && GlobalValue::levelPlaying < GlobalValue::LevelHighest();
    for (const Ref<GameObject>& button : butNext) Show(button, nextUnlocked);
    Show(uI, false);
    // The HUD is hidden even when no panel is set.
    if (panel) panel->SetActive(true);
}

// ---- pause and leaving the level -----------------------------------------------------------

void MenuManager::Pause(bool pause) {
    Show(pauseUI, pause);
    // The delays of the revive offer and end panels count game time, so one already scheduled
    // waits until the pause ends.
    Time::timeScale(pause ? 0.0f : 1.0f);
    if (SoundManager::Instance) SoundManager::Instance->PauseMusic(pause);
}

void MenuManager::Restart() {
    if (GameManager::Instance) GameManager::Instance->gameState = GameManager::GameState::Playing;
    // Loads by the active scene's name and leaves levelPlaying alone, so the reloaded level shows
    // the same title.
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

void MenuManager::NextLevel() {
    // Level 19 still leads on to 20; from 20 the way is home, without a warning, because that is
    // the normal end of the game.
    if (GlobalValue::levelPlaying >= kLastLevel || GlobalValue::levelPlaying < 1) {
        // After the last level, and outside the numbered levels, there is no next one to load.
        if (GlobalValue::levelPlaying < 1)
            Log::Warning("MenuManager.NextLevel: no numbered level is being played (levelPlaying " +
                         std::to_string(GlobalValue::levelPlaying) + "); going home");
        Home();
        return;
    }
    // Raised before the load because the scene name below is built from it: from level 7 this
    // loads "Level 8", whose menu then reads 8 for its title.
    GlobalValue::levelPlaying += 1;
    Show(LoadingUI, true);
    SceneManager::LoadSceneAsync("Level " + std::to_string(GlobalValue::levelPlaying));
}

void MenuManager::Home() {
    // Cleared before the load, so the home scene does not begin with the number of the level just
    // left.
    GlobalValue::levelPlaying = kNoLevel;
    Show(LoadingUI, true);
    SceneManager::LoadSceneAsync(kHomeScene);
}
