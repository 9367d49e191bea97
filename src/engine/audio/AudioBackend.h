#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

/// What the engine asks of a sound device. The app plays through the sound card; the sim and
/// tests use RecordingAudioBackend. Voices are identified by the playing source's id.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    /// A fire-and-forget effect at `volume` (0..1, already multiplied by the source's volume).
    virtual void PlayOneShot(uint64_t sourceId, const AudioClip& clip, float volume) = 0;
    /// Starts the source's own voice (replacing what it played before).
    virtual void PlayVoice(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool mute) = 0;
    virtual void StopVoice(uint64_t sourceId) = 0;
    /// Volume or mute of a playing voice changed. A muted voice goes on playing silently.
    virtual void SetVoice(uint64_t sourceId, float volume, bool mute) = 0;
    /// Whether the source's voice is still playing (a non-looping clip ends by itself).
    virtual bool IsVoicePlaying(uint64_t sourceId) const = 0;
    /// Called once a frame with the frame's real time step (voices age, finished ones end).
    virtual void Advance(float /*unscaledDt*/) {}
};

/// One thing the recording backend heard.
struct AudioEvent {
    enum class Kind { OneShot, Play, Stop, Set } kind = Kind::OneShot;
    uint64_t sourceId = 0;
    /// The clip's name; clips live for the whole run, so the view never dangles.
    std::string_view clip;
    float volume = 0;
    bool loop = false;
    bool mute = false;
    uint64_t frame = 0;
};

/// Records what was played, at what volume, in which frame; voices end after their clip's
/// length of real time unless looping. Used by the sim (the trace's "sfx") and by tests. Keeps
/// the most recent events only (at most kMaxEvents), so a long run neither grows nor allocates.
class RecordingAudioBackend final : public IAudioBackend {
public:
    void PlayOneShot(uint64_t sourceId, const AudioClip& clip, float volume) override;
    void PlayVoice(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool mute) override;
    void StopVoice(uint64_t sourceId) override;
    void SetVoice(uint64_t sourceId, float volume, bool mute) override;
    bool IsVoicePlaying(uint64_t sourceId) const override;
    void Advance(float unscaledDt) override;

    static constexpr size_t kMaxEvents = 4096;
    const std::vector<AudioEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }
    /// The frame stamped on events from now on (the world sets it).
    void SetFrame(uint64_t frame) { frame_ = frame; }

    struct Voice {
        uint64_t sourceId;
        const AudioClip* clip;
        float volume;
        bool loop;
        bool mute;
        float elapsed;
    };
    const std::vector<Voice>& voices() const { return voices_; }

private:
    void Record(const AudioEvent& event);
    std::vector<AudioEvent> events_;
    std::vector<Voice> voices_;
    uint64_t frame_ = 0;
};

} // namespace engine
