#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Slider;
class Sprite;
class Text;
}  // namespace engine

/// The level's user interface: the play HUD (counters, level title, progress bar, jetpack gauge,
/// star slots, sound and music toggles, pause button), the pause panel, the revive offer, the
/// game-over and finish panels and the loading screen, and the buttons that leave the level.
/// One per level scene.
///
/// GameManager asks it for the revive offer (1 s later), the game-over panel (1 s later) and the
/// finish panel (2 s later); those waits are delayed calls in game time. In play only the HUD
/// is shown; an end panel stays until the next scene replaces this one.
class MenuManager final : public engine::Component {
public:
    // ---- fields, in declaration order ----------------------------------------------------
    /// The level's menu, set on creation; null once it is destroyed.
    static MenuManager* Instance;
    /// The play HUD.
    engine::Ref<engine::GameObject> uI;
    engine::Ref<engine::GameObject> gameOver;
    engine::Ref<engine::GameObject> finish;
    engine::Ref<engine::GameObject> pauseUI;
    /// The revive-offer panel; carries the Menu_AskSaveMe component that runs the offer.
    engine::Ref<engine::GameObject> askForContinue;
    /// Shown while the next scene loads in the background.
    engine::Ref<engine::GameObject> LoadingUI;
    /// Show the coin count (the name is the HUD's, the count is the coins).
    std::vector<engine::Ref<engine::Text>> txtStars;
    std::vector<engine::Ref<engine::Text>> txtLives;
    /// Show the level title.
    std::vector<engine::Ref<engine::Text>> txtLevels;
    engine::Ref<engine::Text> txtBullet;
    /// The next-level buttons of the end panels.
    std::vector<engine::Ref<engine::GameObject>> butNext;
    /// Level progress, 0 at the start to 1 at the finish.
    engine::Ref<engine::Slider> progressSlider;
    /// The player's x at the level's first frame.
    float startPos = 0;
    /// The x of the object tagged "Finish"; 0 when the level has none.
    float finishPos = 0;
    /// Jetpack fuel left, 0 to 1; its object is shown only while a jetpack is carried.
    engine::Ref<engine::Slider> jetpackSlider;
    engine::Ref<engine::Text> txtJetpackRemainPercent;
    engine::Ref<engine::Image> star1;
    engine::Ref<engine::Image> star2;
    engine::Ref<engine::Image> star3;
    /// A lit star slot's colour (255, 235, 4 in 8-bit channels).
    engine::Color collectColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    bool isCollectStar1 = false;
    bool isCollectStar2 = false;
    bool isCollectStar3 = false;
    /// The toggles' icons; either may be missing.
    engine::Ref<engine::Image> soundImage;
    engine::Ref<engine::Image> musicImage;
    const engine::Sprite* soundImageOn = nullptr;
    const engine::Sprite* soundImageOff = nullptr;
    const engine::Sprite* musicImageOn = nullptr;
    const engine::Sprite* musicImageOff = nullptr;

    // ---- called by the level flow --------------------------------------------------------
    /// The revive offer, 1 s of game time later.
    void ShowAskForContinue();
    /// Hides the HUD, shows the revive-offer panel, then enables its Menu_AskSaveMe (which
    /// opens the offer).
    void ShowAskForContinueCo();
    /// The player is revived: back to the HUD, the offer closed, then GameManager.Continue().
    void Continue();
    /// The game-over panel, 1 s of game time later.
    void GameOver();
    void GameOverCo();
    /// The finish panel, 2 s of game time later.
    void Finish();
    void FinishCo();
    /// Lights star slot 1, 2 or 3; any other ID does nothing.
    void CollectStar(int ID);

    // ---- bound to UI buttons -------------------------------------------------------------
    /// Flips the sound effects; the click plays after the switch, so switching off is silent.
    void TurnSound();
    /// Flips the music; on restores SoundManager's musicsGameVolume.
    void TurnMusic();
    /// Shows (true) or hides the pause panel; time scale 0 or 1; music muted or unmuted.
    void Pause(bool pause);
    /// State Playing, then the level loaded again at once.
    void Restart();
    /// The next level in the background behind the loading screen; after level 20 (or outside
    /// the numbered levels), home.
    void NextLevel();
    /// No level; "HomeScene" in the background behind the loading screen.
    void Home();

    /// The text a label shows for the level title: "TEST ALL FEATURES" outside the numbered
    /// levels (levelPlaying -1), else the term "Level" in the current language followed by the
    /// number.
    static std::string LevelTitle(int levelPlaying);

    std::string ValidateContent() const override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// The HUD refresh.
    void Update() override;
    void OnDestroy() override;

private:
    /// Shows the next-level buttons exactly when the next level is unlocked (never on a test
    /// level), hides the HUD and shows `panel`.
    void ShowEndPanel(engine::GameObject* panel);
    void ShowSoundIcon();
    void ShowMusicIcon();
    void RefreshProgress(float playerX);
    void RefreshJetpackGauge(float remain, float drainTimeOut, bool carried);
    /// The translation of a UI term in the current language. The localisation package is not in
    /// the game yet: until it is, the English texts.
    static std::string Translate(const std::string& term);
};
