/*
 * Decides which mixer channel a sound takes, without playing anything itself; a slot's index is
 * its channel number. One-shots and voices both pick through FreeOrOldestOneShot and stamp the
 * slot with a rising serial, by which age is compared. A slot stays busy until Free or Refresh
 * clears it, so Refresh has to run for ended sounds to give their channels back. Two free
 * functions convert samples and volumes to integers.
 */
#include "app/desktop/ChannelPool.h"

#include <algorithm>
#include <cmath>

namespace desktop {

ChannelPool::ChannelPool(int channels) : slots_(size_t(std::max(channels, 0))) {}

// The first free slot wins at once. Otherwise the lowest serial among one-shots does: serials 4, 2
// and 7 give up the slot with 2.
int ChannelPool::FreeOrOldestOneShot(bool& stolen) {
    stolen = false;
    int oldest = -1;
    for (int i = 0; i < channelCount(); ++i) {
        const Slot& s = slots_[size_t(i)];
        if (s.use == Use::Free) return i;
        if (s.use == Use::OneShot && (oldest < 0 || s.serial < slots_[size_t(oldest)].serial)) oldest = i;
    }
    stolen = oldest >= 0;
    return oldest;
}

int ChannelPool::ForOneShot(bool& stolen) {
    const int channel = FreeOrOldestOneShot(stolen);
    if (channel >= 0) slots_[size_t(channel)] = {Use::OneShot, 0, ++serial_};
    return channel;
}

int ChannelPool::ForVoice(uint64_t sourceId, bool& stolen) {
    // A source that already has a channel gets it back with a new serial, and `stolen` stays
    // false.
    int channel = VoiceChannel(sourceId);
    stolen = false;
    if (channel < 0) channel = FreeOrOldestOneShot(stolen);
    if (channel >= 0) slots_[size_t(channel)] = {Use::Voice, sourceId, ++serial_};
    return channel;
}

int ChannelPool::VoiceChannel(uint64_t sourceId) const {
    for (int i = 0; i < channelCount(); ++i) {
        const Slot& s = slots_[size_t(i)];
        if (s.use == Use::Voice && s.sourceId == sourceId) return i;
    }
    return -1;
}

void ChannelPool::Free(int channel) {
    if (channel >= 0 && channel < channelCount()) slots_[size_t(channel)] = Slot();
}

void ChannelPool::Refresh(const std::function<bool(int)>& isPlaying) {
    for (int i = 0; i < channelCount(); ++i) {
        if (slots_[size_t(i)].use != Use::Free && !isPlaying(i)) Free(i);
    }
}

std::vector<int16_t> ConvertSamples(const std::vector<float>& mono, int fromRate, int toRate, int channels) {
    std::vector<int16_t> out;
    if (mono.empty() || fromRate <= 0 || toRate <= 0 || channels <= 0) return out;
    // From 22050 to 44100 the step is 0.5, so 4 samples become 8 frames; frame 3 reads at 1.5,
    // halfway between samples 1 and 2.
    const double step = double(fromRate) / double(toRate);  // source samples per output frame
    const size_t frames = size_t(std::llround(double(mono.size()) / step));
    out.reserve(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        const double at = double(f) * step;
        const size_t i = std::min(size_t(at), mono.size() - 1);
        // Past the last sample both indices meet, so the end holds its value instead of reading
        // beyond the buffer.
        const size_t j = std::min(i + 1, mono.size() - 1);
        const double t = at - double(i);
        const double v = std::clamp(double(mono[i]) * (1 - t) + double(mono[j]) * t, -1.0, 1.0);
        const int16_t s = int16_t(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

int MixerVolume(float volume, int maxVolume) {
    if (!(volume > 0)) return 0;  // also NaN
    return int(std::lround(double(std::min(volume, 1.0f)) * maxVolume));
}

}  // namespace desktop
