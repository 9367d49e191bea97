#include "app/desktop/MixerAudioBackend.h"

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace desktop {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    // 16-bit samples always (the clips are converted for it); the device may choose its rate and
    // channel count, which the conversion follows.
    if (Mix_OpenAudioDevice(48000, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 ||
        channels <= 0) {
        error = "the sound device did not open in 16-bit format";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(rate, channels));
}

MixerAudioBackend::MixerAudioBackend(int rate, int outputChannels)
    : rate_(rate), outputChannels_(outputChannels) {}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, converted] : chunks_) Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const engine::AudioClip& clip) {
    const auto it = chunks_.find(&clip);
    if (it != chunks_.end()) return it->second.chunk;
    Converted converted;
    converted.pcm = ConvertSamples(clip.samples(), clip.frequency(), rate_, outputChannels_);
    if (!converted.pcm.empty()) {
        converted.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted.pcm.data()),
                                            Uint32(converted.pcm.size() * sizeof(int16_t)));
        if (!converted.chunk)
            engine::Log::Warning("Sound clip \"" + clip.name() + "\" cannot be played: " + Mix_GetError());
    }
    // Kept even when empty or failed, so a bad clip is reported once, not on every play.
    return chunks_.emplace(&clip, std::move(converted)).first->second.chunk;
}

void MixerAudioBackend::PlayOneShot(uint64_t /*sourceId*/, const engine::AudioClip& clip, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk || MixerVolume(volume, MIX_MAX_VOLUME) == 0) return;
    bool stolen = false;
    const int channel = pool_.ForOneShot(stolen);
    if (channel < 0) return;  // every channel plays a voice: the effect is dropped
    if (stolen) Mix_HaltChannel(channel);
    // Volume first, then play: the channel never sounds at the volume of what it played before.
    Mix_Volume(channel, MixerVolume(volume, MIX_MAX_VOLUME));
    if (Mix_PlayChannel(channel, chunk, 0) < 0) pool_.Free(channel);
}

void MixerAudioBackend::PlayVoice(uint64_t sourceId, const engine::AudioClip& clip, float volume, bool loop,
                                  bool mute) {
    Mix_Chunk* chunk = ChunkFor(clip);
    bool stolen = false;
    const int held = pool_.VoiceChannel(sourceId);
    if (held >= 0) Mix_HaltChannel(held);  // the source's new clip replaces its old one
    if (!chunk) {
        if (held >= 0) pool_.Free(held);
        return;
    }
    const int channel = pool_.ForVoice(sourceId, stolen);
    if (channel < 0) {
        engine::Log::Warning("No free sound channel for \"" + clip.name() +
                             "\": every channel plays a voice");
        return;
    }
    if (stolen) Mix_HaltChannel(channel);
    Mix_Volume(channel, mute ? 0 : MixerVolume(volume, MIX_MAX_VOLUME));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) pool_.Free(channel);
}

void MixerAudioBackend::StopVoice(uint64_t sourceId) {
    const int channel = pool_.VoiceChannel(sourceId);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    pool_.Free(channel);
}

void MixerAudioBackend::SetVoice(uint64_t sourceId, float volume, bool mute) {
    const int channel = pool_.VoiceChannel(sourceId);
    if (channel >= 0) Mix_Volume(channel, mute ? 0 : MixerVolume(volume, MIX_MAX_VOLUME));
}

bool MixerAudioBackend::IsVoicePlaying(uint64_t sourceId) const {
    const int channel = pool_.VoiceChannel(sourceId);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::Advance(float /*unscaledDt*/) {
    // Sounds that ended free their channels for the next frame's plays.
    pool_.Refresh([](int channel) { return Mix_Playing(channel) != 0; });
}

}  // namespace desktop
