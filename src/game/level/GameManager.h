#pragma once

#include "engine/core/Event.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}
namespace CVAds {
class AdsController;
}

class PlayerController;
class CharacterHolder;

/// The level run: whether the level is being played, waits for a revive, is over or finished;
/// where the player respawns; the death and finish chains; the player-reborn event. One per
/// level scene.
///
/// The player that is played is a copy of the character picked in the CharacterHolder: on
/// creation the scene's own player is replaced by one, and every respawn spawns a fresh one.
/// Without a holder (a level scene opened directly) the scene's player is played as placed.
///
/// When there is no template to copy (no holder, or the stored choice names no template):
/// - at the level start a line is logged and the scene's player is kept, unchanged;
/// - at a respawn a line is logged and the dead player is replaced by a fresh copy of itself:
///   a copy carries the settings, not the run-time state, so it starts alive, as a copy of a
///   template would. With no player either, the respawn only logs and sets Playing.
class GameManager final : public engine::Component {
public:
    /// 0 to 3, stored as a 32-bit integer. Revive also freezes input during pipe travel.
    enum class GameState { Revive = 0, Playing = 1, GameOver = 2, Finish = 3 };
    /// Handlers take no arguments and are called in the order they were added.
    using OnPlayerReborn = engine::Event<>;

    // ---- fields, in declaration order ----------------------------------------------------
    /// A test level revives at once for free, shows test texts and spends no bullets.
    bool isTestLevel = false;
    /// The level's GameManager, set on creation (replaced by the next level's on its creation,
    /// null once this one is destroyed). Read-only for others.
    static GameManager* Instance;
    /// Revive until the first frame, then Playing. The one gate that says the game is running.
    GameState gameState = GameState::Revive;
    /// The current player, as last found or spawned; empty once its object is destroyed.
    engine::Ref<PlayerController> playerController;
    /// The player-reborn event, raised by Continue() before the fresh player is spawned.
    /// Class-wide and shared by all scenes: it outlives every level, so subscribers add their
    /// handler when enabled and must remove it when disabled. Handlers of destroyed objects are
    /// skipped, never called.
    static OnPlayerReborn playerRebornEvent;
    /// The respawn point: the start point, then the ground under the last checkpoint passed.
    engine::Vector3 checkPoint;
    /// The ads facade (the component of the object tagged "Ad"), found on the first frame and
    /// looked up again when it is needed while empty; empty while the game has none.
    engine::Ref<CVAds::AdsController> adsController;

    /// The current player: playerController while its object exists, else the scene's player
    /// (stored in playerController); null when the scene has none.
    PlayerController* Player();

    void SetGameState(GameState state) { gameState = state; }
    /// SetGameState by number (0 Revive, 1 Playing, 2 GameOver, 3 Finish), for UI buttons and
    /// animation events; any other number is refused with a log line.
    void SetGameState(int state);
    void SetCheckPoint(engine::Vector3 pos) { checkPoint = pos; }
    void ResetGameState() { gameState = GameState::Playing; }
    /// Switches the test-level behaviour on or off while the level runs (isTestLevel), for
    /// automated play-tests: the runner's script can play the feature test scene with the real
    /// revive offer and counters.
    void SetTestLevel(bool testLevel) { isTestLevel = testLevel; }

    /// The player died: mutes the music, time scale 1, state Revive, asks for an interstitial
    /// whose end opens the revive offer. Does nothing while the state is Revive.
    void ShowRevive();
    /// The interstitial after a death has ended (or none was shown): the revive offer opens.
    void CompleteReviveCallback();
    /// No revive: mutes the music, time scale 1, state GameOver, the game-over sound and screen.
    /// Does nothing while the state is GameOver.
    void ShowGameOver();
    /// The player reached the finish: state Finish, the next level unlocked when this was the
    /// highest, the finish screen, an interstitial and the finish sound. Does nothing while the
    /// state is Finish.
    void FinishGame();
    /// The player is revived: state Playing, the reborn event (the dead player still exists),
    /// the music unmuted, and SpawnPlayer 0.1 s of game time later. Does nothing while Playing.
    void Continue();
    /// Replaces the player with a fresh copy of the chosen character at checkPoint, with no
    /// rotation, and sets Playing.
    void SpawnPlayer();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The state by name ("Playing"), for traces and messages.
    static const char* StateName(GameState state);

private:
    void PlaceAtStartpoint();
    void ReplaceScenePlayer(const CharacterHolder& holder);
    /// CharacterHolder::Instance, else a holder found in the scene; null when there is none.
    static CharacterHolder* FindHolder();
    /// What a respawn copies: the picked template, else (logged) the current player itself.
    const engine::GameObject* RespawnSource(PlayerController* current) const;
    static void MuteMusic(bool mute);

    // The death and finish chains' steps that reach the ads facade and the level menu.
    /// Finds the ads facade on the object tagged "Ad" (adsController).
    void FindAdsFacade();
    /// The facade, looked up again when adsController is empty (a facade made after the first
    /// frame); null when the game has none.
    CVAds::AdsController* AdsFacade();
    /// Adds CompleteReviveCallback to the facade's OnAdFinished and asks for an interstitial.
    /// Without a facade, or with a facade that has no manager, there is no advert to wait for:
    /// the revive offer opens as if none had been available.
    void RequestReviveInterstitial();
    /// Removes CompleteReviveCallback from the facade's OnAdFinished.
    void StopListeningForAdFinished();
    /// MenuManager.Instance.ShowAskForContinue(): the revive offer, 1 s later.
    void OpenReviveOffer();
    /// MenuManager.Instance.GameOver(): the game-over screen, 1 s later.
    void ShowGameOverScreen();
    /// MenuManager.Instance.Finish(): the finish screen, 2 s later.
    void ShowFinishScreen();
    /// The facade's ShowInterstitial(null), without listening for its end.
    void RequestInterstitial();
};
