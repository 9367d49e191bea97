#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "app/desktop/ChannelPool.h"
#include "app/desktop/MixerAudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace desktop {
namespace {

using Use = ChannelPool::Use;

TEST(ChannelPool, OneShotsTakeFreeChannelsThenTheOldestOneShot) {
    ChannelPool pool(3);
    bool stolen = true;
    EXPECT_EQ(pool.ForOneShot(stolen), 0);
    EXPECT_FALSE(stolen);
    EXPECT_EQ(pool.ForOneShot(stolen), 1);
    EXPECT_EQ(pool.ForOneShot(stolen), 2);
    EXPECT_FALSE(stolen);
    // All busy: the first effect, the one that started longest ago, gives its channel up.
    EXPECT_EQ(pool.ForOneShot(stolen), 0);
    EXPECT_TRUE(stolen);
    EXPECT_EQ(pool.ForOneShot(stolen), 1);  // then the next oldest
    // A channel whose sound ended is free again and is taken before any is stolen.
    pool.Refresh([](int channel) { return channel != 2; });
    EXPECT_EQ(pool.use(2), Use::Free);
    EXPECT_EQ(pool.ForOneShot(stolen), 2);
    EXPECT_FALSE(stolen);
}

TEST(ChannelPool, VoicesKeepTheirChannelAndAreNeverStolen) {
    ChannelPool pool(3);
    bool stolen = false;
    const int music = pool.ForVoice(100, stolen);
    const int loop = pool.ForVoice(200, stolen);
    EXPECT_NE(music, loop);
    EXPECT_EQ(pool.ForVoice(100, stolen), music);  // the same source plays on its own channel again
    EXPECT_EQ(pool.VoiceChannel(200), loop);
    const int effect = pool.ForOneShot(stolen);
    EXPECT_EQ(pool.use(effect), Use::OneShot);
    // Effects now steal among effects only.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pool.ForOneShot(stolen), effect);
        EXPECT_TRUE(stolen);
    }
    // A third voice may take the effect's channel, but not a voice's.
    const int third = pool.ForVoice(300, stolen);
    EXPECT_EQ(third, effect);
    EXPECT_TRUE(stolen);
    // Voices hold every channel: a one-shot is dropped, a fourth voice gets none.
    EXPECT_EQ(pool.ForOneShot(stolen), -1);
    EXPECT_EQ(pool.ForVoice(400, stolen), -1);
    EXPECT_EQ(pool.VoiceChannel(100), music);
    // A voice that ended frees its channel; its source no longer has one.
    pool.Refresh([&](int channel) { return channel != music; });
    EXPECT_EQ(pool.VoiceChannel(100), -1);
    pool.Free(loop);
    EXPECT_EQ(pool.VoiceChannel(200), -1);
}

TEST(ChannelPool, SamplesAreConvertedToTheDeviceRateAndChannels) {
    // A ramp at 22050 Hz played on a 44100 Hz stereo device: twice the frames, each twice.
    const std::vector<float> ramp = {0.0f, 0.5f, 1.0f, 0.5f};
    const std::vector<int16_t> out = ConvertSamples(ramp, 22050, 44100, 2);
    ASSERT_EQ(out.size(), 8u * 2u);
    const int16_t expected[] = {0, 8192, 16384, 24575, 32767, 24575, 16384, 16384};  // linear in between
    for (size_t f = 0; f < 8; ++f) {
        EXPECT_NEAR(out[f * 2], expected[f], 1) << f;
        EXPECT_EQ(out[f * 2], out[f * 2 + 1]) << f;  // both channels alike
    }
    // Same rate, mono: the samples themselves; beyond ±1 they clip.
    const std::vector<int16_t> same = ConvertSamples({-2.0f, -1.0f, 0.25f, 3.0f}, 8000, 8000, 1);
    EXPECT_EQ(same, (std::vector<int16_t>{-32767, -32767, 8192, 32767}));
    // Down-sampling halves the length; the length in seconds is kept.
    EXPECT_EQ(ConvertSamples(std::vector<float>(48000, 0.1f), 48000, 24000, 1).size(), 24000u);
    EXPECT_TRUE(ConvertSamples({}, 8000, 8000, 2).empty());
}

TEST(ChannelPool, VolumesMapToTheMixerScale) {
    struct Row {
        float volume;
        int expected;
    };
    const Row rows[] = {
        {0.0f, 0},    // silent
        {1.0f, 128},  // full
        {0.5f, 64},   // half
        {-1.0f, 0},   // below silent clamps
        {3.0f, 128},  // above full clamps
        {NAN, 0},     // a bad volume is silence, not noise
    };
    for (const Row& r : rows) EXPECT_EQ(MixerVolume(r.volume, 128), r.expected) << r.volume;
}

// Through the mixer on SDL's dummy device (no sound card needed): voices play, mute keeps them
// playing, stopping ends them.
TEST(MixerAudioBackend, VoicesOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open(error);
    if (!mixer) GTEST_SKIP() << "no dummy audio device: " << error;
    const engine::AudioClip* clip = engine::AudioClip::Find("test_desktop_tone");
    if (!clip) {
        std::vector<float> tone(8000);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(float(i) * 0.1f);
        clip = engine::AudioClip::Register("test_desktop_tone", 8000, std::move(tone));
    }
    EXPECT_FALSE(mixer->IsVoicePlaying(1));
    mixer->PlayVoice(1, *clip, 0.8f, true, false);
    EXPECT_TRUE(mixer->IsVoicePlaying(1));
    mixer->SetVoice(1, 0.8f, true);
    mixer->Advance(0.016f);
    EXPECT_TRUE(mixer->IsVoicePlaying(1));  // muted music goes on, silently
    // One-shots on top of it take other channels and leave the voice alone.
    for (int i = 0; i < MixerAudioBackend::kChannels + 4; ++i) mixer->PlayOneShot(2, *clip, 0.5f);
    EXPECT_TRUE(mixer->IsVoicePlaying(1));
    mixer->StopVoice(1);
    EXPECT_FALSE(mixer->IsVoicePlaying(1));
    mixer->StopVoice(1);  // twice is harmless
}

}  // namespace
}  // namespace desktop
