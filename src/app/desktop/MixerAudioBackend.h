#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/ChannelPool.h"
#include "engine/audio/AudioBackend.h"

namespace desktop {

/// The sound card, through SDL2_mixer. Each voice keeps a mixer channel of its own; one-shots
/// overlap on the other channels (see ChannelPool). A channel's volume is set before its sound
/// starts, so an effect never begins at the previous effect's loudness. A muted voice plays on
/// at volume 0, so unmuting the music resumes it where it has got to. The game's clips are made
/// in code: each is converted to the device's rate and channels the first time it plays, and
/// kept for the run.
class MixerAudioBackend final : public engine::IAudioBackend {
public:
    static constexpr int kChannels = 32;

    /// Opens the default sound device; null with `error` when there is none.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void PlayOneShot(uint64_t sourceId, const engine::AudioClip& clip, float volume) override;
    void PlayVoice(uint64_t sourceId, const engine::AudioClip& clip, float volume, bool loop,
                   bool mute) override;
    void StopVoice(uint64_t sourceId) override;
    void SetVoice(uint64_t sourceId, float volume, bool mute) override;
    bool IsVoicePlaying(uint64_t sourceId) const override;
    void Advance(float unscaledDt) override;

    /// The device's sample rate and channel count.
    int rate() const { return rate_; }
    int outputChannels() const { return outputChannels_; }

private:
    MixerAudioBackend(int rate, int outputChannels);
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);

    struct Converted {
        std::vector<int16_t> pcm;  // the chunk plays from this buffer
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const engine::AudioClip*, Converted> chunks_;
    ChannelPool pool_{kChannels};
    int rate_;
    int outputChannels_;
};

}  // namespace desktop
