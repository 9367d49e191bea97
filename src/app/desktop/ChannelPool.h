#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace desktop {

/// Which mixer channel plays what. Each voice (a source's own clip: music, a loop) keeps one
/// channel while it plays; one-shots take any channel no voice holds. When every such channel
/// is busy, the one-shot that started longest ago gives its channel up: a new effect matters
/// more than the tail of an old one. Voices never lose their channel to a one-shot.
class ChannelPool {
public:
    enum class Use { Free, OneShot, Voice };

    explicit ChannelPool(int channels);

    int channelCount() const { return int(slots_.size()); }
    Use use(int channel) const { return slots_[size_t(channel)].use; }

    /// The channel a new one-shot plays on (marked busy), or −1 when voices hold every channel.
    /// `stolen` tells whether the channel was still playing an older one-shot.
    int ForOneShot(bool& stolen);
    /// The channel for a source's voice: the one it already holds, else a free one, else the
    /// oldest one-shot's; −1 when voices hold every channel.
    int ForVoice(uint64_t sourceId, bool& stolen);
    /// The channel holding the source's voice, or −1.
    int VoiceChannel(uint64_t sourceId) const;
    void Free(int channel);
    /// Frees the busy channels whose sound has ended, as `isPlaying(channel)` tells.
    void Refresh(const std::function<bool(int)>& isPlaying);

private:
    struct Slot {
        Use use = Use::Free;
        uint64_t sourceId = 0;
        uint64_t serial = 0;  // when it started, in plays
    };
    int FreeOrOldestOneShot(bool& stolen);

    std::vector<Slot> slots_;
    uint64_t serial_ = 0;
};

/// Mono float samples at `fromRate` as interleaved 16-bit samples at `toRate` with `channels`
/// identical channels (linear interpolation; samples beyond ±1 are clipped).
std::vector<int16_t> ConvertSamples(const std::vector<float>& mono, int fromRate, int toRate, int channels);

/// A volume from 0 to 1 on the mixer's scale of 0 to `maxVolume` (out-of-range values clamp).
int MixerVolume(float volume, int maxVolume);

}  // namespace desktop
