// Saved progress: the preference keys with their defaults, the composite star and character keys,
// and the progress reset of the settings.

#include <functional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/level/GlobalValue.h"
#include "game/level/ResetData.h"
#include "game/level/SoundManager.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Drives the static accessors of GlobalValue against the test world's preference store and checks
// two sides of it: the value the accessor returns and the raw entry under its string key. The
// first test also opens a second PrefsStore on the same path to see what a finished frame left on
// disk. The reset test needs more, because a reset also loads a scene and plays a click, so its
// fixture brings a small content folder of its own. The sound switches and the playing level are
// statics that outlive a world, so that fixture puts them back.
class GlobalValueTest : public TestWorld {};

TEST_F(GlobalValueTest, EachKeyReadsItsDefaultAndAWriteReachesTheStoreAtOnce) {
    struct Case {
        const char* key;
        int defaultValue;
        std::function<int()> get;
        std::function<void(int)> set;
    };
    const Case cases[] = {
        // Level 1 is always open.
        {"LevelHighest", 1, [] { return GlobalValue::LevelHighest(); },
         [](int v) { GlobalValue::LevelHighest(v); }},
        {"SavedCoins", 0, [] { return GlobalValue::SavedCoins(); },
         [](int v) { GlobalValue::SavedCoins(v); }},
        // A new player starts with five lives.
        {"SavedLive", 5, [] { return GlobalValue::SavedLive(); }, [](int v) { GlobalValue::SavedLive(v); }},
        {"Bullets", 0, [] { return GlobalValue::Bullets(); }, [](int v) { GlobalValue::Bullets(v); }},
        // 0: the first character template, whatever its id.
        {"ChooseCharacterID", 0, [] { return GlobalValue::ChooseCharacterID(); },
         [](int v) { GlobalValue::ChooseCharacterID(v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Asked before the first read, so the default below has to come from the accessor and not
        // from a stored entry. It also catches an earlier row whose setter spilled into this key.
        EXPECT_FALSE(world->prefs()->HasKey(c.key)) << "a fresh install has no saved value";
        EXPECT_EQ(c.get(), c.defaultValue);

        // Adding 17 moves away from every default in the table (LevelHighest 1 to 18, SavedLive 5
        // to 22), so a setter that does nothing cannot pass.
        const int written = c.defaultValue + 17;
        c.set(written);
        // The fallback -999 is a value no row writes; a write that went to some other key shows up
        // as -999 here.
        EXPECT_EQ(world->prefs()->GetInt(c.key, -999), written)
            << "the write goes to the store under its key at once";
        EXPECT_EQ(c.get(), written);
    }

    // The frame's end takes the store to disk: a fresh store on the same file reads every value.
    Step();
    PrefsStore reread(world->prefs()->Path());
    // A separate loop after all the writes, so a later row that overwrote an earlier key would be
    // noticed too.
    for (const Case& c : cases) EXPECT_EQ(reread.GetInt(c.key, -999), c.defaultValue + 17) << c.key;
}

TEST_F(GlobalValueTest, StarAndCharacterKeysAreLevelThenStarWithoutSeparator) {
    // Star 2 of level 12 joins "12" and "2". With no separator, star 22 of level 1 would give the
    // same text, so keys stay distinct only while star numbers have one digit.
    EXPECT_EQ(GlobalValue::StarKey(2, 12), "ATE122");
    EXPECT_EQ(GlobalValue::StarKey(3, 1), "ATE13");
    EXPECT_EQ(GlobalValue::UnlockCharKey(3), "UnlockChar3");
    EXPECT_EQ(GlobalValue::UnlockCharKey(-1), "UnlockChar-1");

    // A fresh install: nothing collected, nothing unlocked.
    for (int level = 1; level <= 20; ++level) {
        for (int star = 1; star <= 3; ++star) EXPECT_FALSE(GlobalValue::IsScrollLevelAte(star, level));
    }
    EXPECT_FALSE(GlobalValue::IsCharUnlocked(3));

    // The star number comes first in the call and second in the key.
    GlobalValue::SetScrollLevelAte(3, 12);
    // The raw read pins the saved format. If the key or the stored 1 changed in setter and getter
    // together, the accessors would still agree but existing saves would lose their progress.
    EXPECT_EQ(world->prefs()->GetInt("ATE123", 0), 1);
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(3, 12));
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(2, 12));
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(12, 3)) << "ATE312 is another level's star";

    GlobalValue::UnlockChar(3);
    EXPECT_EQ(world->prefs()->GetInt("UnlockChar3", 0), 1);
    EXPECT_TRUE(GlobalValue::IsCharUnlocked(3));
    EXPECT_FALSE(GlobalValue::IsCharUnlocked(2));
}

TEST_F(GlobalValueTest, OnlyTheValueOneCountsAsCollectedOrUnlocked) {
    struct Case {
        int stored;
        bool counts;
    };
    const Case cases[] = {
        {1, true},
        {2, false},  // not 1: not collected
        {-1, false},
        {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Level 5, star 2: the entry that IsScrollLevelAte(2, 5) reads. The setters take no value
        // to store, so the other numbers have to be written raw.
        PlayerPrefs::SetInt("ATE52", c.stored);
        PlayerPrefs::SetInt("UnlockChar4", c.stored);
        EXPECT_EQ(GlobalValue::IsScrollLevelAte(2, 5), c.counts);
        EXPECT_EQ(GlobalValue::IsCharUnlocked(4), c.counts);
    }
}

/// A settings scene with the reset button and a sound player.
class ResetDataTest : public TestWorld {
protected:
    // Filled on the first call and shared by later fixtures. It is a function static because the
    // base class constructor needs the path before any member of this class exists.
    static TempDir& Content() {
        static TempDir dir;
        static bool written = false;
        if (!written) {
            written = true;
            // 441 samples at 44100 Hz make 10 ms of silence. The clip is registered before a scene
            // can name it in "soundClick".
            if (!AudioClip::Find("reset-test-click"))
                AudioClip::Register("reset-test-click", 44100, std::vector<float>(441));
            dir.Write("project.json", R"({"scenes": ["HomeScene", "Settings"]})");
            dir.Write("scenes/HomeScene.json", R"({"objects": []})");
            dir.Write("scenes/Settings.json", R"({"objects": [
                {"id": "sound", "name": "SoundManager",
                 "components": [{"type": "SoundManager", "soundClick": "reset-test-click"}]},
                {"id": "reset", "name": "ResetButton", "components": [{"type": "ResetData"}]}]})");
        }
        return dir;
    }
    ResetDataTest() : TestWorld(Content().path()) {}
    // Without this, the sound switches left off and level 4 would carry over into later tests of
    // the same process. A destructor also runs after a failed ASSERT.
    ~ResetDataTest() override {
        GlobalValue::isSound = true;
        GlobalValue::isMusic = true;
        GlobalValue::levelPlaying = -1;
    }
};

TEST_F(ResetDataTest, ResetWipesTheStoreReloadsTheSceneAndKeepsTheSoundSwitches) {
    ASSERT_TRUE(world->LoadSceneNow("Settings"));
    GlobalValue::LevelHighest(7);
    GlobalValue::SavedCoins(300);
    GlobalValue::SetScrollLevelAte(1, 4);
    PlayerPrefs::SetString("language-package-choice", "fr");
    GlobalValue::isSound = false;
    GlobalValue::isMusic = false;
    GlobalValue::levelPlaying = 4;
    // The end of this frame saves the values, so SavedCoins missing from the file at the end means
    // it was wiped, not that it was never written.
    Step();

    auto* button = world->FindObject("ResetButton")->GetComponent<ResetData>();
    // Copied now because the reload replaces the button; afterwards only the id may be used, not
    // the pointer.
    const ObjectId firstButton = button->id();
    auto& backend = dynamic_cast<RecordingAudioBackend&>(world->audio());
    backend.Clear();
    button->Reset();

    // No frame has run since Reset(), so the store must already be empty when the call returns.
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelHighest"));
    EXPECT_FALSE(PlayerPrefs::HasKey("language-package-choice"))
        << "the whole store goes, other packages' keys too";
    EXPECT_EQ(GlobalValue::LevelHighest(), 1);
    EXPECT_EQ(GlobalValue::SavedCoins(), 0);
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(1, 4));
    EXPECT_TRUE(log.Contains("RESETED ALL DATA!"));
    // One event is expected although isSound is false: the flag does not keep Reset() from asking
    // for its click.
    ASSERT_EQ(backend.events().size(), 1u);
    EXPECT_EQ(backend.events()[0].clip, "reset-test-click");

    // The background load swaps the same scene in a frame or two later.
    Step(3);
    // The name alone proves nothing, since "Settings" was active before as well; the changed
    // component id shows the reload.
    EXPECT_EQ(world->activeScene().name(), "Settings");
    ASSERT_NE(world->FindObject("ResetButton"), nullptr);
    EXPECT_NE(world->FindObject("ResetButton")->GetComponent<ResetData>()->id(), firstButton)
        << "a new scene";

    EXPECT_FALSE(GlobalValue::isSound) << "the switches are not saved data";
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(GlobalValue::levelPlaying, 4);
    PrefsStore reread(world->prefs()->Path());
    EXPECT_FALSE(reread.HasKey("SavedCoins")) << "the wipe reached the file";
}

}  // namespace
