/*
 * Connects a component's sound settings to the audio backend of the current world. Play starts the
 * source's voice and sets voiceStarted_; from then on volume and mute changes are passed on to
 * that voice until StopVoice clears the flag. One-shots bypass the flag, so stopping or disabling
 * the source does not call them back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

REGISTER_COMPONENT(AudioSource, "AudioSource") {
    AudioSource::RegisterFields(t);
}
REGISTER_COMPONENT(AudioListener, "AudioListener") {}

// A static member so that it can name the private volume_ and mute_. They are bound directly, so
// filling them from content does not go through the setters.
void AudioSource::RegisterFields(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume_);
    t.Field("mute", &AudioSource::mute_);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("pitch", &AudioSource::pitch);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
}

namespace {

// Asked for afresh on each use, so no source holds on to the backend of an earlier world. Without
// a current world the callers do nothing.
IAudioBackend* Backend() {
    World* world = World::Current();
    return world ? &world->audio() : nullptr;
}

}  // namespace

void AudioSource::volume(float value) {
    volume_ = Mathf::Clamp01(value);
    if (IAudioBackend* backend = Backend(); backend && voiceStarted_)
        backend->SetVoice(VoiceId(), volume_, mute_);
}

void AudioSource::mute(bool value) {
    mute_ = value;
    if (IAudioBackend* backend = Backend(); backend && voiceStarted_)
        backend->SetVoice(VoiceId(), volume_, mute_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (on '" + gameObject().name() + "')");
        return;
    }
    if (!clip) {
        Log::Warning("AudioSource on '" + gameObject().name() + "': Play() without a clip");
        return;
    }
    IAudioBackend* backend = Backend();
    if (!backend) return;
    backend->PlayVoice(VoiceId(), *clip, volume_, loop, mute_);
    // Set only once the backend has been asked, so a refused Play leaves the flag as it was.
    voiceStarted_ = true;
}

void AudioSource::Stop() {
    StopVoice();
}

void AudioSource::StopVoice() {
    if (!voiceStarted_) return;
    // Cleared even when there is no backend to tell. Disabling and then destroying a source
    // therefore stops the voice once, and the second call returns early.
    voiceStarted_ = false;
    if (IAudioBackend* backend = Backend()) backend->StopVoice(VoiceId());
}

void AudioSource::PlayOneShot(const AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (on '" + gameObject().name() + "')");
        return;
    }
    if (IAudioBackend* backend = Backend()) {
        // With volumeScale 0.5 and a source volume of 0.5 the effect plays at 0.25. Later volume
        // changes do not reach it.
        backend->PlayOneShot(VoiceId(), *oneShotClip, mute_ ? 0.0f : volumeScale * volume_);
    }
}

// The flag stays set when a clip ends by itself, so the backend has to be asked as well.
bool AudioSource::isPlaying() const {
    const IAudioBackend* backend = Backend();
    return backend && voiceStarted_ && backend->IsVoicePlaying(VoiceId());
}

void AudioSource::OnEnable() {
    // A source without a clip is a channel that game code fills in later: nothing to play yet.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopVoice();
}

void AudioSource::OnDestroy() {
    StopVoice();
}

}  // namespace engine
