#pragma once

#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
template <class T>
class TypeBuilder;

/// Plays one clip at a time on its own voice, plus any number of overlapping one-shots, through
/// the current world's audio backend. The voice stops when the component is disabled, its
/// object deactivated, or it is destroyed.
class AudioSource final : public Component {
public:
    /// What Play() plays.
    const AudioClip* clip = nullptr;
    /// Whether Play() loops the clip until stopped. Read when Play() starts the voice.
    bool loop = false;
    /// Plays the clip each time the source becomes enabled (object activated or component
    /// enabled), like a sound that belongs to the object's appearance.
    bool playOnAwake = true;
    /// Kept for scene data; the backends play at the clip's own pitch.
    float pitch = 1.0f;

    /// 0 to 1; scales the voice and every one-shot. Setting it reaches a playing voice at once.
    float volume() const { return volume_; }
    void volume(float value);
    /// A muted source goes on playing silently: a muted voice keeps its position, so unmuting
    /// resumes the music where it has got to. Setting it reaches a playing voice at once.
    bool mute() const { return mute_; }
    void mute(bool value);

    /// Starts `clip` from the beginning on this source's voice, replacing what it played. Refused
    /// with a log line when the source is disabled or has no clip.
    void Play();
    void Stop();
    /// Fires `oneShotClip` at volumeScale × volume without touching the voice; one-shots overlap
    /// freely. A muted source fires them at volume 0.
    void PlayOneShot(const AudioClip* oneShotClip, float volumeScale = 1.0f);
    /// Whether the voice is playing (a non-looping clip ends by itself; a muted voice plays).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Registration only: the volume and mute settings are stored behind their setters.
    static void RegisterFields(TypeBuilder<AudioSource>& t);

private:
    uint64_t VoiceId() const { return id().Packed(); }
    void StopVoice();

    float volume_ = 1.0f;
    bool mute_ = false;
    bool voiceStarted_ = false;  // this source started a voice that was not stopped since
};

/// Marks the object whose position the mix is heard from (one, on the main camera). The
/// backends are not positional, so it carries no settings.
class AudioListener final : public Component {};

}  // namespace engine
