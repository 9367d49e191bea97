// The sound player: effect volumes with sound on and off, music that keeps running while muted,
// random effects, and the game's own clips.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/level/GameSounds.h"
#include "game/level/SoundManager.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Drives the static calls of SoundManager and reads their effect from a recording audio backend,
// which keeps both a list of events and the voices still sounding. Events answer what was asked
// for and how often; voices answer what goes on afterwards, such as mute, volume and elapsed time.
// Music and effects run on two sources of one object, and the tests tell them apart by source id.
// The fixture works with silent clips made on demand, while the last test goes without the fixture
// and inspects the samples of the game's own clips.
const AudioClip* Clip(const std::string& name, float seconds = 0.1f) {
    // The lookup comes first, so a name keeps the length of its first registration and a later
    // call with other seconds gets the old clip. A new clip of 0.1 s holds 4410 zero samples.
    if (const AudioClip* clip = AudioClip::Find(name)) return clip;
    return AudioClip::Register(name, 44100, std::vector<float>(size_t(44100 * seconds)));
}

class SoundManagerTest : public TestWorld {
protected:
    SoundManagerTest() {
        GameObject* o = GameObject::Create("SoundManager");
        // Switched off before the component is added, so that activation, and with it the
        // component's start-up, comes only after both clips are set.
        o->SetActive(false);
        sound = o->AddComponent<SoundManager>();
        sound->musicsGame = Clip("sm-test-music", 2.0f);
        sound->soundClick = Clip("sm-test-click");
        o->SetActive(true);
    }

    // Casting to a reference throws std::bad_cast if the world runs on another backend, so a wrong
    // setup fails at once.
    RecordingAudioBackend& backend() { return dynamic_cast<RecordingAudioBackend&>(world->audio()); }

    // Returns copies in the order of recording, so a result keeps its size while more events
    // arrive. The cast is repeated because backend() is not const.
    std::vector<AudioEvent> Events(AudioEvent::Kind kind) const {
        std::vector<AudioEvent> out;
        for (const AudioEvent& e : dynamic_cast<RecordingAudioBackend&>(world->audio()).events()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }

    // Matches the packed id of the music source against the voices. Null means the music has no
    // voice, which the tests take as stopped. The pointer leads into the backend's own list, so
    // look it up again after a call that may change the voices.
    const RecordingAudioBackend::Voice* MusicVoice() {
        const uint64_t id = sound->musicAudio->id().Packed();
        for (const auto& v : backend().voices()) {
            if (v.sourceId == id) return &v;
        }
        return nullptr;
    }

    // Not owned: the object belongs to the world, and the pointer dangles once a test has
    // destroyed it.
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, CreationMakesALoopingMusicChannelAndAPlainEffectChannel) {
    EXPECT_EQ(SoundManager::Instance, sound);
    ASSERT_TRUE(sound->musicAudio);
    ASSERT_TRUE(sound->soundFx);
    // Two separate sources, because muting the music or changing its volume must leave the effects
    // alone.
    EXPECT_NE(sound->musicAudio.get(), sound->soundFx.get());
    EXPECT_EQ(sound->musicAudio->gameObject().id(), sound->gameObject().id())
        << "both on the sound player's object";
    EXPECT_TRUE(sound->musicAudio->loop);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.4f);
    EXPECT_FALSE(sound->soundFx->loop);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1.0f);
    EXPECT_TRUE(backend().events().empty()) << "nothing plays before it is asked to";
}

TEST_F(SoundManagerTest, EffectVolumeFollowsTheSoundSwitch) {
    // The sound buttons set the effect channel's volume to 1 (on) or 0 (off); each one-shot's
    // factor is SoundVolume times the caller's volume, heard at that factor times the channel.
    struct Case {
        const char* why;
        float soundVolume;
        float callVolume;  // < 0: PlaySfx(clip) without a volume
        float heard;
    };
    // The rows use only 0 and 1 for the switch, as the buttons do. It enters twice, in the factor
    // and in the channel, and these two values do not change by that: 1 · 0.35 · 1 is 0.35, and 0
    // · 0.5 · 0 is 0.
    const Case cases[] = {
        {"sound on, plain effect", 1, -1, 1},             // the jump
        {"sound on, half-volume effect", 1, 0.5f, 0.5f},  // a quieter effect
        {"sound on, quiet footstep", 1, 0.35f, 0.35f},    // a footstep's volume
        {"sound off, plain effect", 0, -1, 0},            // silent
        {"sound off, half-volume effect", 0, 0.5f, 0},    // silent whatever the volume
    };
    const AudioClip* jump = Clip("sm-test-jump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        backend().Clear();
        SoundManager::SoundVolume(c.soundVolume);
        // A negative volume is only the table's mark for the overload without a volume; it is not
        // passed on.
        if (c.callVolume < 0)
            SoundManager::PlaySfx(jump);
        else
            SoundManager::PlaySfx(jump, c.callVolume);
        const auto shots = Events(AudioEvent::Kind::OneShot);
        // With sound off the one-shot is still recorded, at volume 0; the switch silences an
        // effect but does not drop the call.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].clip, "sm-test-jump");
        EXPECT_EQ(shots[0].sourceId, sound->soundFx->id().Packed());
        EXPECT_FLOAT_EQ(shots[0].volume, c.heard);
    }

    // A click right after switching sound off is silent too; switching on restores it.
    backend().Clear();
    // Both clicks are read after the switch is back on, so the first one's 0 shows that an effect
    // keeps the volume it was started with.
    SoundManager::SoundVolume(0);
    SoundManager::Click();
    SoundManager::SoundVolume(1);
    SoundManager::Click();
    const auto clicks = Events(AudioEvent::Kind::OneShot);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].clip, "sm-test-click");
    EXPECT_FLOAT_EQ(clicks[0].volume, 0);
    EXPECT_FLOAT_EQ(clicks[1].volume, 1);
}

TEST_F(SoundManagerTest, EffectsOverlapAndMissingClipsPlayNothing) {
    SoundManager::PlaySfx(Clip("sm-test-a"));
    SoundManager::PlaySfx(Clip("sm-test-b"), 0.5f);
    SoundManager::PlaySfx(nullptr);
    SoundManager::PlaySfx(nullptr, 1.0f);
    // An empty list has nothing to draw from, with or without a volume. The vector type is spelled
    // out because a bare {} would be taken as a null clip pointer.
    SoundManager::PlaySfx(std::vector<const AudioClip*>{});
    SoundManager::PlaySfx(std::vector<const AudioClip*>{}, 1.0f);
    // A frame passes before the count, so an effect started late would be seen as well.
    Step();
    ASSERT_EQ(backend().events().size(), 2u) << "both effects of the frame are heard, nothing else";
    EXPECT_EQ(backend().events()[0].clip, "sm-test-a");
    EXPECT_EQ(backend().events()[1].clip, "sm-test-b");
}

TEST_F(SoundManagerTest, RandomEffectsPickEveryClipAboutEquallyOften) {
    // The fixed seed makes the draws repeatable, so the tolerance below cannot fail by chance on
    // some runs.
    Random::InitState(20240611);
    const std::vector<const AudioClip*> swims = {Clip("sm-test-swim1"), Clip("sm-test-swim2"),
                                                 Clip("sm-test-swim3")};
    constexpr int kDraws = 600;
    for (int i = 0; i < kDraws; ++i) SoundManager::PlaySfx(swims, 0.35f);
    std::map<std::string, int> counts;
    for (const AudioEvent& e : Events(AudioEvent::Kind::OneShot)) {
        counts[std::string(e.clip)]++;
        EXPECT_FLOAT_EQ(e.volume, 0.35f);
    }
    // Checked before the loop because a clip that was never picked has no entry in the map, and
    // the loop would pass over it silently.
    ASSERT_EQ(counts.size(), 3u) << "every clip of the list comes up, the last one too";
    // 200 expected each; ±60 is more than six standard deviations (sqrt(600 · 1/3 · 2/3) ≈ 11.5).
    for (const auto& [name, n] : counts) EXPECT_NEAR(n, kDraws / 3, 60) << name;
}

TEST_F(SoundManagerTest, MutedMusicKeepsRunningAndComesBackAtItsVolume) {
    SoundManager::PlayGameMusic();
    auto plays = Events(AudioEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "sm-test-music");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f) << "the scene's music starts at the channel's volume";

    sound->PauseMusic(true);
    // Longer than the 2 s clip: a muted loop goes on.
    Simulate(5);
    const auto* voice = MusicVoice();
    ASSERT_NE(voice, nullptr) << "muting does not stop the music";
    EXPECT_TRUE(voice->mute);
    EXPECT_TRUE(sound->musicAudio->isPlaying());

    sound->PauseMusic(false);
    voice = MusicVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->mute);
    EXPECT_FLOAT_EQ(voice->volume, 0.4f);
    // The time counts on through the mute and past the 2 s length of the clip; a restart at
    // unmuting would show a value near 0.
    EXPECT_GE(voice->elapsed, 5.0f) << "it was never restarted";
    // The events were not cleared since the music began, so a single Play covers muting and
    // unmuting alike.
    EXPECT_EQ(Events(AudioEvent::Kind::Play).size(), 1u);
    EXPECT_TRUE(Events(AudioEvent::Kind::Stop).empty());

    // Volume 0 silences it without stopping it either.
    SoundManager::MusicVolume(0);
    Step();
    ASSERT_NE(MusicVoice(), nullptr);
    EXPECT_FLOAT_EQ(MusicVoice()->volume, 0);
}

TEST_F(SoundManagerTest, PlayMusicReplacesTheMusic) {
    SoundManager::PlayGameMusic();
    // Differs from the channel's initial 0.4, so hearing 0.5 under the next clip shows that this
    // form of PlayMusic leaves the volume as it was.
    SoundManager::MusicVolume(0.5f);

    // The level selection's music: looping, at the volume the channel has.
    SoundManager::PlayMusic(Clip("sm-test-menu", 1.0f), true);
    ASSERT_NE(MusicVoice(), nullptr);
    EXPECT_EQ(MusicVoice()->clip->name(), "sm-test-menu");
    EXPECT_TRUE(MusicVoice()->loop);
    EXPECT_FLOAT_EQ(MusicVoice()->volume, 0.5f);

    // A one-time tune; then music with a volume of its own.
    SoundManager::PlayMusic(Clip("sm-test-jingle", 0.5f), false);
    EXPECT_FALSE(MusicVoice()->loop);
    // The type of the second argument selects the form: a bool decides about looping, a float sets
    // the channel's volume, which MusicVolume() then reports.
    SoundManager::PlayMusic(Clip("sm-test-music", 2.0f), 0.2f);
    EXPECT_EQ(MusicVoice()->clip->name(), "sm-test-music");
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(MusicVoice()->volume, 0.2f);
    EXPECT_EQ(Events(AudioEvent::Kind::OneShot).size(), 0u) << "music never goes to the effect channel";
}

TEST_F(SoundManagerTest, ASceneWithoutSoundPlayerToleratesEveryCall) {
    Destroy(&sound->gameObject());
    // The destruction is complete only after the frame; from here on `sound` must not be used.
    Step();
    ASSERT_EQ(SoundManager::Instance, nullptr);
    backend().Clear();
    // The clips passed here are valid, so the empty event list comes from the absent player and
    // not from an absent clip.
    SoundManager::PlaySfx(std::vector<const AudioClip*>{Clip("sm-test-a")});
    SoundManager::PlaySfx(std::vector<const AudioClip*>{Clip("sm-test-a")}, 0.5f);
    SoundManager::PlayMusic(Clip("sm-test-menu", 1.0f), true);
    SoundManager::PlaySfx(Clip("sm-test-a"));
    SoundManager::Click();
    SoundManager::PlayGameMusic();
    SoundManager::ResetMusic();
    SoundManager::MusicVolume(1);
    EXPECT_TRUE(backend().events().empty());
}

// Needs no world and no sound player, since the clips are found in the registry alone.
TEST(GameSounds, EveryNamedClipIsRegisteredAndPlayable) {
    // clang-format off
    const char* names[] = {
        "jump", "footstep", "slide", "hit", "die", "swim", "swim2", "jetpack",  // the player
        "rope_grab", "rope_jump", "pipe_in", "pipe_out", "portal",              // its special modes
        "throw", "melee", "melee_hit", "projectile_hit", "projectile_miss",     // attacks
        "enemy_die", "shoot", "enemy_showup", "rock_smash", "bite", "eat",      // enemies
        "coin", "star", "heart", "bullet", "jetpack_pickup",                    // pick-ups
        "block_hit", "block_break", "block_spawn", "laser_warning", "laser",    // blocks, traps
        "waypoint_bell", "swing_hit", "showup", "spring", "jumpzone",           // movers, helpers
        "click", "purchased", "gamefinish", "gameover", "rewarded",             // level end, menus
        "helicopter", "music_game", "music_menu",                               // loops
    };
    // clang-format on
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const AudioClip* clip = AudioClip::Find(name);
        ASSERT_NE(clip, nullptr) << "registered before main";
        EXPECT_EQ(clip->frequency(), 44100);
        // At 44100 Hz this asks for more than 882 samples.
        EXPECT_GT(clip->length(), 0.02f);
        float peak = 0;
        bool finite = true;
        for (float s : clip->samples()) {
            // Tracked apart from the peak because std::max(peak, NaN) returns the old peak: a NaN
            // sample would go unnoticed in the checks on loudness.
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.01f) << "audible";
        EXPECT_LE(peak, 1.0f) << "no clipping";
    }
    EXPECT_GE(AudioClip::Find("music_game")->length(), 2.0f) << "a tune, not a blip";
    EXPECT_GE(AudioClip::Find("music_menu")->length(), 2.0f);

    // Effects end in silence, so a one-shot never ends on a click.
    EXPECT_LT(std::fabs(AudioClip::Find("jump")->samples().back()), 0.01f);

    // Created before the call so that a message about a refused duplicate name would be caught.
    LogCapture log;
    RegisterGameSounds();
    EXPECT_TRUE(log.lines.empty()) << "a second registration adds nothing and refuses nothing";
}

}  // namespace
