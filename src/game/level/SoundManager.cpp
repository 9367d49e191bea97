/*
 * Plays a scene's music and effects through two audio sources that Awake adds to its own object.
 * The static play calls find the player through Instance and hand the clip and a channel to
 * PlaySound, which compares the channel with musicAudio: a match replaces the music, anything else
 * becomes a one-shot. Without an Instance the static calls do nothing and the volume getters
 * return 0.
 */
#include "game/level/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Registry.h"

using namespace engine;

REGISTER_COMPONENT(SoundManager, "SoundManager") {
    t.Field("musicsGame", &SoundManager::musicsGame);
    t.Field("musicsGameVolume", &SoundManager::musicsGameVolume);
    t.Field("soundClick", &SoundManager::soundClick);
    t.Field("soundPurchased", &SoundManager::soundPurchased);
    t.Field("soundGamefinish", &SoundManager::soundGamefinish);
    t.Field("soundGameover", &SoundManager::soundGameover);
    t.Op("PauseMusic", &SoundManager::PauseMusic);
}

SoundManager* SoundManager::Instance = nullptr;

namespace {

/// The music channel plays at this volume until a music switch sets musicsGameVolume or 0.
constexpr float kMusicChannelStartVolume = 0.4f;

AudioSource* MusicChannel() {
    return SoundManager::Instance ? SoundManager::Instance->musicAudio.get() : nullptr;
}
AudioSource* EffectChannel() {
    return SoundManager::Instance ? SoundManager::Instance->soundFx.get() : nullptr;
}

}  // namespace

void SoundManager::Awake() {
    Instance = this;
    AudioSource* music = gameObject().AddComponent<AudioSource>();
    music->loop = true;
    music->volume(kMusicChannelStartVolume);
    musicAudio = music;
    soundFx = gameObject().AddComponent<AudioSource>();
}

void SoundManager::OnDestroy() {
    // The check keeps a newer player registered if its Awake ran before this one was destroyed.
    if (Instance == this) Instance = nullptr;
}

// ---- volumes ---------------------------------------------------------------------------------

float SoundManager::MusicVolume() {
    AudioSource* music = MusicChannel();
    return music ? music->volume() : 0.0f;
}

void SoundManager::MusicVolume(float value) {
    if (AudioSource* music = MusicChannel()) music->volume(value);
}

float SoundManager::SoundVolume() {
    AudioSource* fx = EffectChannel();
    return fx ? fx->volume() : 0.0f;
}

void SoundManager::SoundVolume(float value) {
    if (AudioSource* fx = EffectChannel()) fx->volume(value);
}

// ---- effects ---------------------------------------------------------------------------------

void SoundManager::PlaySfx(const AudioClip* clip) {
    if (Instance) Instance->PlaySound(clip, EffectChannel());
}

void SoundManager::PlaySfx(const AudioClip* clip, float volume) {
    if (Instance) Instance->PlaySound(clip, EffectChannel(), volume);
}

void SoundManager::PlaySfx(const std::vector<const AudioClip*>& clips) {
    // An empty list has no valid index to draw, so it must return before the random pick.
    if (!Instance || clips.empty()) return;
    PlaySfx(clips[size_t(Random::Range(0, int(clips.size())))]);
}

void SoundManager::PlaySfx(const std::vector<const AudioClip*>& clips, float volume) {
    if (!Instance || clips.empty()) return;
    PlaySfx(clips[size_t(Random::Range(0, int(clips.size())))], volume);
}

void SoundManager::Click() {
    if (Instance) PlaySfx(Instance->soundClick, 1.0f);
}

// ---- music -----------------------------------------------------------------------------------

void SoundManager::PlayMusic(const AudioClip* clip, float volume) {
    if (Instance) Instance->PlaySound(clip, MusicChannel(), volume);
}

void SoundManager::PlayMusic(const AudioClip* clip, bool loop) {
    if (!Instance) return;
    // The flag is set even when the clip is null, and it stays: a later PlayGameMusic does not set
    // it again.
    if (AudioSource* music = MusicChannel()) music->loop = loop;
    Instance->PlaySound(clip, MusicChannel());
}

void SoundManager::PlayGameMusic() {
    // Passing the current volume, a float, selects the volume overload and writes the same value
    // back, so music switched off to 0 stays silent.
    if (Instance) PlayMusic(Instance->musicsGame, MusicVolume());
}

void SoundManager::ResetMusic() {
    AudioSource* music = MusicChannel();
    if (!music) return;
    music->Stop();
    music->Play();
}

void SoundManager::PauseMusic(bool isPause) {
    if (AudioSource* music = musicAudio.get()) music->mute(isPause);
}

// ---- channels --------------------------------------------------------------------------------

void SoundManager::PlaySound(const AudioClip* clip, AudioSource* audioOut) {
    if (!clip || !audioOut) return;
    if (audioOut != musicAudio.get()) {
        audioOut->PlayOneShot(clip, SoundVolume());
        return;
    }
    PlayOnMusicChannel(clip);
}

void SoundManager::PlaySound(const AudioClip* clip, AudioSource* audioOut, float volume) {
    if (!clip || !audioOut) return;
    if (audioOut != musicAudio.get()) {
        // The channel scales the one-shot by its own volume too: with SoundVolume 0.5 and volume
        // 0.5 the factor here is 0.25 and the result 0.125.
        audioOut->PlayOneShot(clip, SoundVolume() * volume);
        return;
    }
    PlayOnMusicChannel(clip);
    audioOut->volume(volume);
}

void SoundManager::PlayOnMusicChannel(const AudioClip* clip) {
    // Needs no null check: both callers get here only with a non-null channel equal to musicAudio.
    AudioSource* music = musicAudio.get();
    music->clip = clip;
    music->Play();
}
