// The level run: the chosen character replaces the scene's player at the level start, the holder
// of the character templates, the revive and its respawn, and the guards and rules of the death
// and finish chains.

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Registry.h"
#include "engine/time/Time.h"
#include "game/level/CharacterHolder.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/player/PlayerController.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

/// Notes every call of the player-reborn event, and what the level looked like at that moment.
class LevelTestRebornProbe final : public Component {
public:
    int calls = 0;
    // Kept as an id, not a pointer: the dead player is destroyed a few frames after the call, and
    // the test still compares against it. It holds the default id when the manager has no player.
    ObjectId playerAtCall;
    size_t playersAtCall = 0;

    // The event belongs to the GameManager class, not to an instance, so it can outlive this probe
    // and its world. Each subscription made here is therefore paired with the removal in
    // OnDisable.
    void OnEnable() override {
        GameManager::playerRebornEvent.Add(this, &LevelTestRebornProbe::OnPlayerReborn);
    }
    void OnDisable() override {
        GameManager::playerRebornEvent.Remove(this, &LevelTestRebornProbe::OnPlayerReborn);
    }
    // Reads the level while the event is being raised, so a test can later tell whether the
    // handlers ran before or after the dead player was swapped for the new one.
    void OnPlayerReborn() {
        ++calls;
        PlayerController* player = GameManager::Instance->Player();
        playerAtCall = player ? player->id() : ObjectId{};
        playersAtCall = World::Current()->FindObjectsOfType<PlayerController>().size();
    }
};
REGISTER_COMPONENT(LevelTestRebornProbe, "LevelTestRebornProbe") {}

// Looks the name up first, so a clip is registered once however often it is asked for. The 4410
// samples are value-initialised to zero, which makes the clip silent.
const AudioClip* Clip(const char* name) {
    if (const AudioClip* clip = AudioClip::Find(name)) return clip;
    return AudioClip::Register(name, 44100, std::vector<float>(4410));
}

/// Three character templates (playerIDs 7, 3 and 5, in that order) held by a CharacterHolder in
/// "Home", and level scenes with a placed player "Scene Hero" (playerID 99) at (-3, 0, 0) turned
/// 180° about y.
TempDir& Content() {
    // One directory serves the whole test process: the first call writes it and later calls return
    // it as it is. Tests must treat these files as read-only, since a change would show up in the
    // tests that run after it.
    static TempDir dir;
    static bool written = false;
    if (written) return dir;
    written = true;
    Clip("gm-test-music");
    Clip("gm-test-finish");
    Clip("gm-test-gameover");
    dir.Write(
        "project.json",
        R"({"scenes": ["Home", "Level", "LevelNoStart", "LevelManagerFirst"], "tags": ["Player", "Ad"]})");
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it convert to that type. Each name is used for the file and for the object
    // inside it, and the holder in Home refers to the templates by the same names.
    for (const auto& [name, id] : {std::pair{"Hero A", 7}, {"Hero B", 3}, {"Hero C", 5}}) {
        dir.Write(std::string("templates/") + name + ".json",
                  std::string(R"({"name": ")") + name +
                      R"(", "tag": "Player", "components": [{"type": "PlayerController", "playerID": )" +
                      std::to_string(id) + "}]}");
    }
    // The order of Characters matters: the stored choice 0 picks the first entry, and the logged
    // ids follow this order (7, 3, 5).
    dir.Write("scenes/Home.json", R"({"objects": [
        {"id": "holder", "name": "CharacterHolder", "components": [{"type": "CharacterHolder", "Characters": [
            {"template": "Hero A", "component": "PlayerController"},
            {"template": "Hero B", "component": "PlayerController"},
            {"template": "Hero C", "component": "PlayerController"}]}]}]})");
    // Manager and start point are kept as separate strings so that each level below can put the
    // same objects in another order or leave one out.
    const std::string manager =
        R"({"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]})";
    const std::string startpoint = R"({"id": "start", "name": "Startpoint", "position": [4, 2, 0]})";
    const std::string levelObjects = R"(
        {"id": "sound", "name": "SoundManager", "components": [{"type": "SoundManager",
            "musicsGame": "gm-test-music",
            "soundGamefinish": "gm-test-finish", "soundGameover": "gm-test-gameover"}]},
        {"id": "probe", "name": "Probe", "components": [{"type": "LevelTestRebornProbe"}]},
        {"id": "hero", "name": "Scene Hero", "tag": "Player", "position": [-3, 0, 0], "rotation": [0, 180, 0],
         "components": [{"type": "PlayerController", "playerID": 99}]})";
    dir.Write("scenes/Level.json",
              R"({"objects": [)" + levelObjects + ", " + startpoint + ", " + manager + "]}");
    // Differs from Level only by the absent Startpoint, so any difference in the outcome comes
    // from that.
    dir.Write("scenes/LevelNoStart.json", R"({"objects": [)" + levelObjects + ", " + manager + "]}");
    // The same level with the GameManager before everything it looks for.
    dir.Write("scenes/LevelManagerFirst.json",
              R"({"objects": [)" + manager + ", " + levelObjects + ", " + startpoint + "]}");
    return dir;
}

// Compared with the log as plain text, so it has to match character for character, including the
// two spaces after "Can't".
constexpr const char* kNoStartpoint =
    "Can't  find the Startpoint on the scene! Please check and make sure it visible on the Scene level!";

// Runs the tests on the shared content. A typical test stores a choice, loads Home for the holder
// and then a level, checks the state left by creation, and steps frames to see what the first
// updates change.
class GameManagerTest : public TestWorld {
protected:
    GameManagerTest() : TestWorld(Content().path()) {}
    // Both values are static and would carry over into the next test: a level number left behind
    // could unlock levels there, and a slowed time scale would stretch its waits.
    ~GameManagerTest() override {
        GlobalValue::levelPlaying = -1;
        Time::timeScale(1);
    }

    /// A new world for the next row of a table (the old one goes first, so no world is left
    /// pointing at a deleted one).
    void FreshWorld() {
        world.reset();
        world = std::make_unique<World>(World::Options{Content().path(), {}});
    }
    // ASSERT_TRUE returns from this helper only, not from the test that called it. After a failed
    // load the test carries on, so the first failure reported is the one to look at.
    void Load(const char* scene) { ASSERT_TRUE(world->LoadSceneNow(scene)) << scene; }
    /// The home scene with the holder, then the level, as a level button does it.
    void StartLevel(int chosenCharacter, const char* level = "Level") {
        // The choice has to be stored before the level loads, because the GameManager already
        // swaps the player while the scene is being created.
        GlobalValue::ChooseCharacterID(chosenCharacter);
        Load("Home");
        Load(level);
    }

    // Needs a loaded scene with a GameManager: Instance is dereferenced without a check.
    GameManager& gm() { return *GameManager::Instance; }
    std::vector<PlayerController*> Players() { return world->FindObjectsOfType<PlayerController>(); }
    std::vector<std::string> LinesStartingWithID() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.lines) {
            // rfind with start position 0 can match only at the very beginning, so a line with
            // "ID" further in is not counted.
            if (l.text.rfind("ID", 0) == 0) out.push_back(l.text);
        }
        return out;
    }
    // The cast to a reference throws std::bad_cast if the world runs on another audio backend, so
    // a wrong setup fails here and not as a missing sound.
    RecordingAudioBackend& backend() { return dynamic_cast<RecordingAudioBackend&>(world->audio()); }
    // Counts since the last backend().Clear(); the comparison adds 1 or 0 per event. Looped music
    // and other event kinds do not count.
    int OneShotsOf(const std::string& clip) {
        int n = 0;
        for (const AudioEvent& e : backend().events())
            n += (e.kind == AudioEvent::Kind::OneShot && e.clip == clip);
        return n;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A quaternion and its negation describe the same turn: (0, 0, 0, 1) and (0, 0, 0, -1) have the
// dot product -1. The absolute value accepts both signs.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

// ---- the picked character ------------------------------------------------------------------

TEST_F(GameManagerTest, PickedCharacterFollowsTheStoredChoice) {
    Load("Home");
    ASSERT_NE(CharacterHolder::Instance, nullptr);
    struct Case {
        int choice;
        const char* picked;  // null: none
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Never chosen: the first template, although its playerID is 7, and no walk.
        {0, "Hero A", {}},
        // The first template matches at once.
        {7, "Hero A", {"ID7"}},
        // The walk stops at the first match.
        {3, "Hero B", {"ID7", "ID3"}},
        {5, "Hero C", {"ID7", "ID3", "ID5"}},
        // No template has this id.
        {9, nullptr, {"ID7", "ID3", "ID5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Without this the ids logged by earlier rows would still be in the log and the comparison
        // of the walked ids would fail from the third row on.
        log.Clear();
        GlobalValue::ChooseCharacterID(c.choice);
        GameObject* picked = CharacterHolder::Instance->GetPickedCharacter();
        if (c.picked) {
            ASSERT_NE(picked, nullptr);
            EXPECT_EQ(picked->name(), c.picked);
        } else {
            EXPECT_EQ(picked, nullptr);
        }
        EXPECT_EQ(LinesStartingWithID(), c.lines);
    }
}

TEST_F(GameManagerTest, ASecondHolderRemovesItselfAndTheFirstLivesOn) {
    Load("Home");
    CharacterHolder* first = CharacterHolder::Instance;
    ASSERT_NE(first, nullptr);
    const ObjectId firstId = first->id();
    Load("Level");
    Step();
    ASSERT_NE(Object::Find(firstId), nullptr) << "kept across the scene load";

    Load("Home");
    // Destruction completes with the frame, so the second holder is counted out only after this
    // step.
    Step();
    EXPECT_EQ(CharacterHolder::Instance, first);
    const auto holders = world->FindObjectsOfType<CharacterHolder>(true);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->id(), firstId);
}

// ---- the level start -----------------------------------------------------------------------

TEST_F(GameManagerTest, TheChosenCharacterReplacesTheScenePlayerAtTheStartpoint) {
    StartLevel(3);

    // Still in the creation frame: the scene's player is on its way out but readable, moved to
    // the start point; the copy stands where it stood, turned the same way.
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Revive) << "until the first frame";
    ExpectNear(gm().checkPoint, Vector3(4, 2, 0));
    PlayerController* old = gm().Player();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->gameObject().name(), "Scene Hero");
    EXPECT_TRUE(old->IsDestroying());
    // Taken now because the old pointer must not be used after the step below; the id can still be
    // looked up then and gives null.
    const ObjectId oldId = old->id();
    GameObject* copy = world->FindObject("Hero B(Clone)");
    ASSERT_NE(copy, nullptr);
    ExpectNear(copy->transform().position(), Vector3(4, 2, 0));
    ExpectSameRotation(copy->transform().rotation(), Quaternion::Euler(0, 180, 0));

    // This one frame removes the old player, makes the copy the manager's player, and takes the
    // state from Revive to Playing.
    Step();
    EXPECT_EQ(Object::Find(oldId), nullptr) << "gone after the frame";
    PlayerController* player = gm().Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().id(), copy->id());
    EXPECT_EQ(player->playerID, 3);
    EXPECT_EQ(Players().size(), 1u);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    ASSERT_NE(SoundManager::Instance, nullptr);
    ASSERT_TRUE(SoundManager::Instance->musicAudio->isPlaying())
        << "the game music starts on the first frame";
    EXPECT_EQ(SoundManager::Instance->musicAudio->clip->name(), "gm-test-music");
}

TEST_F(GameManagerTest, TheLevelStartSeesTheWholeSceneWhateverItsOrderInTheFile) {
    // A scene's objects all become active together when it loads: the GameManager's creation
    // finds the start point and the placed player even when they come after it in the file.
    StartLevel(3, "LevelManagerFirst");
    EXPECT_FALSE(log.Contains(kNoStartpoint));
    ExpectNear(gm().checkPoint, Vector3(4, 2, 0));
    Step();
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u) << "the placed player was replaced, not joined";
    EXPECT_EQ(players[0]->gameObject().name(), "Hero B(Clone)");
    ExpectNear(players[0]->transform().position(), Vector3(4, 2, 0));
}

TEST_F(GameManagerTest, WithoutStartpointTheCopyTakesThePlacedPlayersPlace) {
    StartLevel(0, "LevelNoStart");
    EXPECT_TRUE(log.Contains(kNoStartpoint));
    // With no start point the checkpoint stays at the origin, yet the copy appears at (-3, 0, 0):
    // it takes the placed player's position, not the checkpoint.
    ExpectNear(gm().checkPoint, Vector3(0, 0, 0));
    Step();
    PlayerController* player = gm().Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject().name(), "Hero A(Clone)");
    ExpectNear(player->transform().position(), Vector3(-3, 0, 0));
}

TEST_F(GameManagerTest, TheScenePlayerStaysWhenThereIsNothingToCopy) {
    struct Case {
        const char* why;
        bool withHolder;
        int choice;
    };
    const Case cases[] = {
        {"a level scene opened directly, without the home scene's holder", false, 0},
        {"the stored choice names no template", true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        log.Clear();
        GlobalValue::ChooseCharacterID(c.choice);
        if (c.withHolder) Load("Home");
        Load("Level");
        Step();
        const auto players = Players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0]->gameObject().name(), "Scene Hero");
        EXPECT_EQ(gm().Player(), players[0]);
        SCOPED_TRACE("moved to the start point");
        ExpectNear(players[0]->transform().position(), Vector3(4, 2, 0));
        // The message is expected only in the row with a holder, where choice 42 matches none of
        // 7, 3 and 5. Without a holder the level start keeps the placed player and does not log
        // it.
        EXPECT_EQ(log.Contains("no character template"), c.withHolder);
        EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    }
}

// ---- revive and respawn --------------------------------------------------------------------

TEST_F(GameManagerTest, ContinueRaisesTheRebornEventThenSpawnsAtTheCheckpointAfterATenthOfASecond) {
    // Five frames of 0.02 s make up the 0.1 s wait before the spawn, so four frames (0.08 s) must
    // still show the dead player.
    constexpr double kDt = 0.02;
    StartLevel(5);
    Step(1, kDt);
    auto* probe = world->FindObject("Probe")->GetComponent<LevelTestRebornProbe>();
    PlayerController* dead = gm().Player();
    ASSERT_NE(dead, nullptr);
    const ObjectId deadId = dead->id();
    // Chosen away from the start point (4, 2, 0), so the spawn position shows which of the two was
    // used.
    gm().SetCheckPoint(Vector3(10, 1, 0));

    // Continue acts from the Revive state, so this call has to come first; the repeated Continue
    // further down shows that it is ignored while Playing.
    gm().ShowRevive();
    ASSERT_EQ(gm().gameState, GameManager::GameState::Revive);
    gm().Continue();
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->playerAtCall, deadId) << "handlers run while the dead player still exists";
    EXPECT_EQ(probe->playersAtCall, 1u) << "and before the new one";
    EXPECT_FALSE(SoundManager::Instance->musicAudio->mute()) << "the music comes back";

    gm().Continue();
    EXPECT_EQ(probe->calls, 1) << "a second Continue while Playing does nothing";

    Step(4, kDt);  // 0.08 s
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(Players()[0]->id(), deadId) << "not yet";

    Step(1, kDt);  // 0.1 s
    EXPECT_EQ(Object::Find(deadId), nullptr);
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(gm().Player(), players[0]);
    EXPECT_EQ(players[0]->gameObject().name(), "Hero C(Clone)");
    ExpectNear(players[0]->transform().position(), Vector3(10, 1, 0));
    // Unlike the copy made at the level start, which keeps the placed player's 180° turn, a
    // respawned one is unrotated.
    ExpectSameRotation(players[0]->transform().rotation(), Quaternion::identity());
    EXPECT_EQ(gm().gameState, GameManager::GameState::Playing);
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(GameManagerTest, ARespawnWithoutTemplateCopiesTheCurrentPlayer) {
    Load("Level");  // no holder
    Step();
    PlayerController* dead = gm().Player();
    ASSERT_NE(dead, nullptr);
    const ObjectId deadId = dead->id();
    // Set on the running player so that a copy of its current state would come out dead; the check
    // on isDead below tells the two apart.
    dead->isDead = true;
    gm().ShowRevive();
    gm().Continue();
    Step(5, 0.02);  // the spawn's frame: the new player has not run a frame of its own yet
    EXPECT_TRUE(log.Contains("no CharacterHolder; respawning a fresh copy of 'Scene Hero'"));
    EXPECT_EQ(Object::Find(deadId), nullptr);
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->playerID, 99) << "the same character";
    EXPECT_FALSE(players[0]->isDead) << "a copy starts from the settings, alive";
    // At the start point: no checkpoint was passed.
    ExpectNear(players[0]->transform().position(), Vector3(4, 2, 0));
    ExpectSameRotation(players[0]->transform().rotation(), Quaternion::identity());
}

// ---- death, game over and finish -----------------------------------------------------------

TEST_F(GameManagerTest, DeathAndGameOverMuteTheMusicAndEndSlowMotionOnce) {
    StartLevel(0);
    Step();
    AudioSource& music = *SoundManager::Instance->musicAudio;

    Time::timeScale(0.1f);  // a jump zone's slow motion
    gm().ShowRevive();
    EXPECT_EQ(gm().gameState, GameManager::GameState::Revive);
    EXPECT_TRUE(music.mute());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Step();
    EXPECT_TRUE(music.isPlaying()) << "muted, not stopped";

    // A second death report in the Revive state starts nothing.
    Time::timeScale(0.1f);
    // The slowed scale serves as a marker: had the call run its course again, it would have put
    // 0.1 back to 1.
    gm().ShowRevive();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);

    // Drops the sounds recorded so far, so the count at the end covers just the two ShowGameOver
    // calls.
    backend().Clear();
    gm().ShowGameOver();
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(music.mute());
    gm().ShowGameOver();
    EXPECT_EQ(OneShotsOf("gm-test-gameover"), 1) << "the game-over sound plays once";
}

TEST_F(GameManagerTest, FinishingTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        const char* why;
        int levelPlaying;
        int highestBefore;
        int highestAfter;
    };
    // The next level opens when the level played is at or above the highest, and the highest then
    // grows by one: 4 against 4 gives 5, 9 against 3 gives 4, while 2 against 5 leaves 5.
    const Case cases[] = {
        {"the highest unlocked level", 4, 4, 5},
        {"the same level again, now below the highest", 4, 5, 5},
        {"an earlier level", 2, 5, 5},
        {"the test scene never unlocks anything", -1, 1, 1},
        {"a level above the highest (opened directly) unlocks one more, not up to itself", 9, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FreshWorld();
        // Set after the new world exists and before the level starts, so each row begins from its
        // own progress and not from what the row before it unlocked.
        GlobalValue::LevelHighest(c.highestBefore);
        GlobalValue::levelPlaying = c.levelPlaying;
        StartLevel(0);
        Step();
        backend().Clear();
        Time::timeScale(0.5f);
        gm().FinishGame();
        // The last row is the one that tests the repeat: after the first call the highest is 4,
        // still below level 9, so a second unlock would make it 5.
        gm().FinishGame();
        EXPECT_EQ(gm().gameState, GameManager::GameState::Finish);
        EXPECT_EQ(GlobalValue::LevelHighest(), c.highestAfter) << "a second FinishGame changes nothing more";
        EXPECT_EQ(OneShotsOf("gm-test-finish"), 1);
        EXPECT_FALSE(SoundManager::Instance->musicAudio->mute()) << "the music goes on at the finish";
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "and the time scale is left alone";
    }
}

TEST_F(GameManagerTest, SetGameStateByNumberRefusesOtherNumbers) {
    StartLevel(0);
    Step();
    // 2 stands for GameOver, a state the level is not in yet, so the change is visible. The
    // refused 4 must then leave that state as it is.
    gm().SetGameState(2);
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    log.Clear();
    gm().SetGameState(4);
    EXPECT_EQ(gm().gameState, GameManager::GameState::GameOver);
    EXPECT_TRUE(log.Contains("4 is not a game state"));
}

}  // namespace
