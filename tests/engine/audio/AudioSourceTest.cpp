// Audio sources through the recording backend: voices, one-shots, volume and mute.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// 4410 samples at 44100 Hz: a tenth of a second.
const AudioClip* TestClip(const char* name) {
    // Looked up first so that repeated requests share one clip, as when the last test asks for
    // "audio-test-off" twice. The samples registered otherwise are zeros, since the tests check
    // events and not sound.
    if (const AudioClip* clip = AudioClip::Find(name)) return clip;
    return AudioClip::Register(name, 44100, std::vector<float>(4410));
}

class AudioSourceTest : public TestWorld {
protected:
    // Casting to a reference throws std::bad_cast if the world uses another backend, so a wrong
    // setup fails at once.
    RecordingAudioBackend& backend() { return dynamic_cast<RecordingAudioBackend&>(world->audio()); }

    /// A source with `clip` set before it is enabled, as the loader builds one.
    AudioSource* MakeSource(const AudioClip* clip, bool playOnAwake, bool loop = false) {
        GameObject* o = GameObject::Create("Speaker");
        // Kept inactive until the fields are set. Otherwise the source would be enabled before its
        // clip and playOnAwake were in place, and the awake tests would check the wrong moment.
        o->SetActive(false);
        auto* source = o->AddComponent<AudioSource>();
        source->clip = clip;
        source->playOnAwake = playOnAwake;
        source->loop = loop;
        o->SetActive(true);
        return source;
    }

    // Filters the recorded events by source and kind, in recorded order. Taking the packed id lets
    // a test ask about a source that has been destroyed; the overload below needs a live one.
    std::vector<AudioEvent> EventsOf(uint64_t sourceId, AudioEvent::Kind kind) {
        std::vector<AudioEvent> out;
        for (const AudioEvent& e : backend().events()) {
            if (e.sourceId == sourceId && e.kind == kind) out.push_back(e);
        }
        return out;
    }
    std::vector<AudioEvent> EventsOf(const AudioSource& s, AudioEvent::Kind kind) {
        return EventsOf(s.id().Packed(), kind);
    }
};

// The expected volume is volume × scale, or 0 when muted: 0.8 × 0.35 = 0.28. A shot at volume 0
// still records its event, so each row expects exactly one.
TEST_F(AudioSourceTest, OneShotVolumeIsTheScaleTimesTheSourceVolume) {
    struct Case {
        const char* why;
        float volume;
        bool mute;
        float scale;
        float heard;
    };
    const Case cases[] = {
        {"full source, full shot", 1.0f, false, 1.0f, 1.0f},
        {"half-volume effect at half a source", 0.5f, false, 0.5f, 0.25f},
        {"sound switched off: source at 0", 0.0f, false, 1.0f, 0.0f},
        {"a quiet source scales a loud shot", 0.8f, false, 0.35f, 0.28f},
        {"a muted source fires silently", 1.0f, true, 1.0f, 0.0f},
    };
    const AudioClip* click = TestClip("audio-test-click");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        backend().Clear();
        // The source has no clip of its own, as PlayOneShot brings one.
        AudioSource* source = MakeSource(nullptr, false);
        source->volume(c.volume);
        source->mute(c.mute);
        source->PlayOneShot(click, c.scale);
        const auto shots = EventsOf(*source, AudioEvent::Kind::OneShot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_FLOAT_EQ(shots[0].volume, c.heard);
        EXPECT_EQ(shots[0].clip, "audio-test-click");
        EXPECT_FALSE(source->isPlaying()) << "a one-shot leaves the source's own voice alone";
    }
}

TEST_F(AudioSourceTest, OneShotsOverlap) {
    AudioSource* source = MakeSource(nullptr, false);
    source->PlayOneShot(TestClip("audio-test-a"));
    source->PlayOneShot(TestClip("audio-test-b"), 0.5f);
    const auto shots = EventsOf(*source, AudioEvent::Kind::OneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "audio-test-a");
    EXPECT_EQ(shots[1].clip, "audio-test-b");
    // Without a Stop event the second shot cannot have cut off the first.
    EXPECT_EQ(EventsOf(*source, AudioEvent::Kind::Stop).size(), 0u);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachAPlayingVoiceAtOnce) {
    AudioSource* music = MakeSource(TestClip("audio-test-music"), false, /*loop=*/true);
    music->Play();
    music->volume(0.4f);
    // EventsOf returns a copy, so sets has to be fetched again after later changes.
    auto sets = EventsOf(*music, AudioEvent::Kind::Set);
    ASSERT_EQ(sets.size(), 1u) << "no frame needed for the change to be heard";
    EXPECT_FLOAT_EQ(sets[0].volume, 0.4f);

    music->mute(true);
    Step(30);  // half a second: far past the clip's length, but it loops
    EXPECT_TRUE(music->isPlaying()) << "a muted voice goes on playing";
    ASSERT_EQ(backend().voices().size(), 1u);
    EXPECT_TRUE(backend().voices()[0].mute);
    EXPECT_EQ(EventsOf(*music, AudioEvent::Kind::Play).size(), 1u) << "muting never restarts the music";

    music->mute(false);
    sets = EventsOf(*music, AudioEvent::Kind::Set);
    // One Set for each change: volume, mute, unmute. The last carries 0.4 although the volume was
    // not set again.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_FALSE(sets[2].mute);
    EXPECT_FLOAT_EQ(sets[2].volume, 0.4f) << "unmuting restores the volume the voice had";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
    AudioSource* source = MakeSource(TestClip("audio-test-loop"), true, /*loop=*/true);
    ASSERT_EQ(EventsOf(*source, AudioEvent::Kind::Play).size(), 1u);
    EXPECT_TRUE(source->isPlaying());

    // The event counts add up over the whole test. Switching the object off and on and switching
    // the component off and on each give one Stop and one Play.
    source->gameObject().SetActive(false);
    EXPECT_EQ(EventsOf(*source, AudioEvent::Kind::Stop).size(), 1u);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject().SetActive(true);
    EXPECT_EQ(EventsOf(*source, AudioEvent::Kind::Play).size(), 2u);

    source->enabled(false);
    EXPECT_EQ(EventsOf(*source, AudioEvent::Kind::Stop).size(), 2u);
    source->enabled(true);
    // Taken before Destroy, because source must not be read once Step has removed the object.
    const uint64_t sourceId = source->id().Packed();
    Destroy(&source->gameObject());
    Step();
    EXPECT_EQ(EventsOf(sourceId, AudioEvent::Kind::Stop).size(), 3u) << "destroying stops the voice";
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, ANonLoopingVoiceEndsAfterItsClip) {
    AudioSource* source = MakeSource(TestClip("audio-test-blip"), false);
    source->Play();
    // Seven frames are stepped in all: 3/60 s is inside the clip, 7/60 s is past its end.
    Step(3);  // 0.05 s of a 0.1 s clip
    EXPECT_TRUE(source->isPlaying());
    Step(4);  // 0.117 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayIsRefusedWithALogLineWhenItCannotPlay) {
    AudioSource* silent = MakeSource(nullptr, true);
    EXPECT_TRUE(backend().events().empty()) << "play on awake without a clip plays nothing, quietly";
    EXPECT_TRUE(log.lines.empty());
    silent->Play();
    EXPECT_TRUE(log.Contains("without a clip"));

    AudioSource* off = MakeSource(TestClip("audio-test-off"), false);
    // The clip is valid, so being disabled is the one reason left to refuse. Play and PlayOneShot
    // log one line each, which makes the count 2.
    off->enabled(false);
    off->Play();
    off->PlayOneShot(TestClip("audio-test-off"));
    EXPECT_EQ(log.Count("disabled audio source"), 2);
    EXPECT_TRUE(backend().events().empty());
}

}  // namespace
