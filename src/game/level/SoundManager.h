#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

/// The scene's sound player: one music channel and one sound-effect channel, both audio sources
/// added to this object on creation. Every scene that plays sound holds one; it is not kept
/// across scene loads.
///
/// The class-wide operations act on `Instance`. Effects are one-shots on the effect channel whose
/// factor is SoundVolume (times the caller's volume); the channel scales each one-shot by its own
/// volume as well, so SoundVolume 0 (sound switched off) silences every effect, a click included.
/// PlaySfx(clips...) and PlayMusic(clip, loop) do nothing in a scene without a sound player; the
/// other operations do nothing there too, quietly, so that a test level without one still plays.
class SoundManager final : public engine::Component {
public:
    // ---- fields, in declaration order ------------------------------------------------------
    /// The scene's sound player, set on creation; null when the scene has none.
    static SoundManager* Instance;
    /// The scene's music, started by PlayGameMusic on the level's (or home menu's) first frame.
    const engine::AudioClip* musicsGame = nullptr;
    /// Music volume restored by the music switch (0 to 1).
    float musicsGameVolume = 0.5f;
    const engine::AudioClip* soundClick = nullptr;
    /// A character bought.
    const engine::AudioClip* soundPurchased = nullptr;
    /// The level finished.
    const engine::AudioClip* soundGamefinish = nullptr;
    /// Game over.
    const engine::AudioClip* soundGameover = nullptr;
    /// The music channel: looping, volume 0.4 until a music switch sets it. Made on creation.
    engine::Ref<engine::AudioSource> musicAudio;
    /// The effect channel: volume 1, no looping. Made on creation.
    engine::Ref<engine::AudioSource> soundFx;

    /// The music channel's volume (0 to 1); 0 silences the music without stopping it.
    static float MusicVolume();
    static void MusicVolume(float value);
    /// The effect channel's volume (0 to 1); the factor of every effect.
    static float SoundVolume();
    static void SoundVolume(float value);

    /// A one-shot of `clip` on the effect channel at SoundVolume. A missing clip plays nothing.
    static void PlaySfx(const engine::AudioClip* clip);
    /// A one-shot of `clip` on the effect channel at SoundVolume × `volume`.
    static void PlaySfx(const engine::AudioClip* clip, float volume);
    /// A uniformly random clip of `clips` (engine::Random), as PlaySfx(clip). An empty list plays
    /// nothing.
    static void PlaySfx(const std::vector<const engine::AudioClip*>& clips);
    static void PlaySfx(const std::vector<const engine::AudioClip*>& clips, float volume);
    /// The UI click: PlaySfx(soundClick, 1).
    static void Click();
    /// Puts `clip` on the music channel, plays it from the start, then sets the music volume.
    static void PlayMusic(const engine::AudioClip* clip, float volume);
    /// Sets the music channel's looping flag, puts `clip` on it and plays it from the start; the
    /// volume is kept.
    static void PlayMusic(const engine::AudioClip* clip, bool loop);
    /// The scene's music from the start at the current music volume.
    static void PlayGameMusic();
    /// Stops the music channel and plays it again from the start.
    static void ResetMusic();

    /// Mutes the music channel (true) or unmutes it (false). The music is not stopped: it runs
    /// on silently, and unmuting brings it back where it has got to, at the volume it had.
    void PauseMusic(bool isPause);

    /// Plays `clip` on a channel: on the effect channel (or any source but the music channel) a
    /// one-shot at SoundVolume; on the music channel it becomes the music, from the start.
    void PlaySound(const engine::AudioClip* clip, engine::AudioSource* audioOut);
    /// As above; a one-shot at SoundVolume × `volume`, or the music followed by setting the music
    /// channel's volume to `volume`.
    void PlaySound(const engine::AudioClip* clip, engine::AudioSource* audioOut, float volume);

    void Awake() override;
    void OnDestroy() override;

private:
    void PlayOnMusicChannel(const engine::AudioClip* clip);
};
