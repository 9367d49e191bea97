#include "game/level/GameManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/level/CharacterHolder.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/menus/MenuManager.h"
#include "game/player/PlayerController.h"
#include "services/ads/AdsController.h"

using namespace engine;

REGISTER_COMPONENT(GameManager, "GameManager") {
    t.Field("isTestLevel", &GameManager::isTestLevel);
    t.Op("SetGameState", static_cast<void (GameManager::*)(int)>(&GameManager::SetGameState));
    t.Op("ResetGameState", &GameManager::ResetGameState);
    t.Op("SetTestLevel", &GameManager::SetTestLevel);
    t.Op("ShowRevive", &GameManager::ShowRevive);
    t.Op("CompleteReviveCallback", &GameManager::CompleteReviveCallback);
    t.Op("ShowGameOver", &GameManager::ShowGameOver);
    t.Op("FinishGame", &GameManager::FinishGame);
    t.Op("Continue", &GameManager::Continue);
    t.Op("SpawnPlayer", &GameManager::SpawnPlayer);
}

GameManager* GameManager::Instance = nullptr;
GameManager::OnPlayerReborn GameManager::playerRebornEvent;

namespace {

constexpr const char* kStartpointName = "Startpoint";
/// Seconds of game time between the revive and the fresh player: the reborn event's handlers
/// reset the level first.
constexpr float kSpawnDelay = 0.1f;

}  // namespace

const char* GameManager::StateName(GameState state) {
    switch (state) {
        case GameState::Revive:
            return "Revive";
        case GameState::Playing:
            return "Playing";
        case GameState::GameOver:
            return "GameOver";
        case GameState::Finish:
            return "Finish";
    }
    return "?";
}

// ---- level start ---------------------------------------------------------------------------

void GameManager::Awake() {
    Instance = this;
    PlaceAtStartpoint();
    CharacterHolder* holder = FindHolder();
    if (!holder) return;  // a level opened directly: the scene's player is played as placed
    ReplaceScenePlayer(*holder);
}

void GameManager::PlaceAtStartpoint() {
    GameObject* startpoint = World::Current()->FindObject(kStartpointName);
    if (!startpoint) {
        Log::Warning(
            "Can't  find the Startpoint on the scene! Please check and make sure it visible on the Scene "
            "level!");
        return;
    }
    const Vector3 start = startpoint->transform().position();
    if (PlayerController* player = Player()) player->transform().position(start);
    checkPoint = start;
}

void GameManager::ReplaceScenePlayer(const CharacterHolder& holder) {
    const GameObject* picked = holder.GetPickedCharacter();
    if (!picked) {
        Log::Warning("GameManager: no character template for ChooseCharacterID " +
                     std::to_string(GlobalValue::ChooseCharacterID()) + " in '" + holder.gameObject().name() +
                     "'; the level is played with the scene's player");
        return;
    }
    // The old player is destroyed at the end of this frame, so its place is still readable, and
    // objects created in this frame that ask for Player still get it. The copy is not stored: the
    // next use of Player after this frame finds it.
    Vector3 position = checkPoint;
    Quaternion rotation = Quaternion::identity();
    if (PlayerController* old = Player()) {
        position = old->transform().position();
        rotation = old->transform().rotation();
        Destroy(&old->gameObject());
    }
    Instantiate(*picked, position, rotation);
}

CharacterHolder* GameManager::FindHolder() {
    if (CharacterHolder::Instance) return CharacterHolder::Instance;
    return World::Current()->FindObjectOfType<CharacterHolder>();
}

void GameManager::Start() {
    gameState = GameState::Playing;
    SoundManager::PlayGameMusic();
    FindAdsFacade();
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// ---- the player ----------------------------------------------------------------------------

PlayerController* GameManager::Player() {
    if (PlayerController* current = playerController.get()) return current;
    PlayerController* found = World::Current()->FindObjectOfType<PlayerController>();
    playerController = found;
    return found;
}

void GameManager::SetGameState(int state) {
    if (state < int(GameState::Revive) || state > int(GameState::Finish)) {
        Log::Error("GameManager.SetGameState: " + std::to_string(state) +
                   " is not a game state (0 Revive, 1 Playing, 2 GameOver, 3 Finish)");
        return;
    }
    gameState = GameState(state);
}

void GameManager::MuteMusic(bool mute) {
    if (SoundManager::Instance) SoundManager::Instance->PauseMusic(mute);
}

// ---- death, revive and finish --------------------------------------------------------------

void GameManager::ShowRevive() {
    if (gameState == GameState::Revive) return;  // a second death report, or a death in a pipe
    MuteMusic(true);
    Time::timeScale(1);  // ends the slow motion of jump zones, ropes and hints
    gameState = GameState::Revive;
    RequestReviveInterstitial();
}

void GameManager::CompleteReviveCallback() {
    StopListeningForAdFinished();
    OpenReviveOffer();
}

void GameManager::ShowGameOver() {
    if (gameState == GameState::GameOver) return;
    MuteMusic(true);
    Time::timeScale(1);
    gameState = GameState::GameOver;
    if (SoundManager::Instance) SoundManager::PlaySfx(SoundManager::Instance->soundGameover);
    ShowGameOverScreen();
}

void GameManager::FinishGame() {
    if (gameState == GameState::Finish) return;
    gameState = GameState::Finish;
    // Finishing the highest unlocked level unlocks the next; an earlier level changes nothing,
    // and the test scene (levelPlaying -1) never unlocks anything.
    if (GlobalValue::levelPlaying >= GlobalValue::LevelHighest())
        GlobalValue::LevelHighest(GlobalValue::LevelHighest() + 1);
    ShowFinishScreen();
    RequestInterstitial();
    if (SoundManager::Instance) SoundManager::PlaySfx(SoundManager::Instance->soundGamefinish);
}

void GameManager::Continue() {
    if (gameState == GameState::Playing) return;
    gameState = GameState::Playing;
    // Level objects reset themselves here, while the dead player still exists.
    if (!playerRebornEvent.empty()) playerRebornEvent.Invoke();
    MuteMusic(false);
    Invoke("SpawnPlayer", kSpawnDelay);
}

void GameManager::SpawnPlayer() {
    PlayerController* dead = Player();
    const GameObject* source = RespawnSource(dead);
    // Copy before destroying: the source may be the dead player itself. Destruction waits for
    // the end of the frame either way.
    GameObject* copy = source ? Instantiate(*source, checkPoint, Quaternion::identity()) : nullptr;
    if (dead) Destroy(&dead->gameObject());
    playerController = copy ? copy->GetComponent<PlayerController>() : nullptr;
    gameState = GameState::Playing;
}

const GameObject* GameManager::RespawnSource(PlayerController* current) const {
    CharacterHolder* holder = FindHolder();
    if (holder) {
        if (const GameObject* picked = holder->GetPickedCharacter()) return picked;
    }
    const std::string why = holder ? "no character template for ChooseCharacterID " +
                                         std::to_string(GlobalValue::ChooseCharacterID())
                                   : std::string("no CharacterHolder");
    if (!current) {
        Log::Warning("GameManager: " + why + " and no player to respawn");
        return nullptr;
    }
    Log::Warning("GameManager: " + why + "; respawning a fresh copy of '" + current->gameObject().name() +
                 "'");
    return &current->gameObject();
}

// ---- the ads facade and the level menu ------------------------------------------------------

void GameManager::FindAdsFacade() {
    adsController = CVAds::AdsController::Find();
}

CVAds::AdsController* GameManager::AdsFacade() {
    if (!adsController) FindAdsFacade();
    return adsController.get();
}

void GameManager::RequestReviveInterstitial() {
    CVAds::AdsController* facade = AdsFacade();
    CVAds::IAdsManagerEvents* events = facade ? facade->ManagerEvents() : nullptr;
    if (!events) {
        // Nothing would ever raise OnAdFinished: go on as the facade does when no advert is
        // available, so a level without adverts still offers a revive.
        Log::Warning(
            facade
                ? "GameManager: the ads facade has no ads manager; the revive offer opens without an advert"
                : "GameManager: no ads facade (no object tagged \"Ad\"); the revive offer opens "
                  "without an advert");
        CompleteReviveCallback();
        return;
    }
    events->OnAdFinished().Add(this, &GameManager::CompleteReviveCallback);
    facade->ShowInterstitial(nullptr);
}

void GameManager::StopListeningForAdFinished() {
    CVAds::AdsController* facade = adsController.get();
    if (CVAds::IAdsManagerEvents* events = facade ? facade->ManagerEvents() : nullptr)
        events->OnAdFinished().Remove(this, &GameManager::CompleteReviveCallback);
}

namespace {

/// The level's menu, or null after logging which screen could not be shown.
MenuManager* LevelMenu(const char* screen) {
    if (!MenuManager::Instance)
        Log::Warning(std::string("GameManager: no MenuManager in the level; the ") + screen +
                     " is not shown");
    return MenuManager::Instance;
}

}  // namespace

void GameManager::OpenReviveOffer() {
    if (MenuManager* menu = LevelMenu("revive offer")) menu->ShowAskForContinue();
}

void GameManager::ShowGameOverScreen() {
    if (MenuManager* menu = LevelMenu("game-over screen")) menu->GameOver();
}

void GameManager::ShowFinishScreen() {
    if (MenuManager* menu = LevelMenu("finish screen")) menu->Finish();
}

void GameManager::RequestInterstitial() {
    if (CVAds::AdsController* facade = AdsFacade()) facade->ShowInterstitial(nullptr);
}
