/*
 * Stands in for a sound device by keeping two lists: the voices that would be sounding now and a
 * bounded log of requests. Each source has at most one voice, found by its id, while one-shots go
 * only to the log. Advance ages the voices, so IsVoicePlaying depends on it being called every
 * frame.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void RecordingAudioBackend::Record(const AudioEvent& event) {
    // The first event reserves room for all 4096. With the log full, 2048 are dropped and the new
    // event becomes the 2049th.
    if (events_.capacity() < kMaxEvents) events_.reserve(kMaxEvents);
    // Forget the older half at once rather than one by one: erasing keeps the capacity.
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back(event);
}

void RecordingAudioBackend::PlayOneShot(uint64_t sourceId, const AudioClip& clip, float volume) {
    Record({AudioEvent::Kind::OneShot, sourceId, clip.name(), volume, false, false, frame_});
}

void RecordingAudioBackend::PlayVoice(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool mute) {
    // The replaced voice goes without a Stop event; the Play event below implies it.
    std::erase_if(voices_, [&](const Voice& v) { return v.sourceId == sourceId; });
    voices_.push_back({sourceId, &clip, volume, loop, mute, 0});
    Record({AudioEvent::Kind::Play, sourceId, clip.name(), volume, loop, mute, frame_});
}

void RecordingAudioBackend::StopVoice(uint64_t sourceId) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sourceId == sourceId; });
    if (it == voices_.end()) return;
    // Recorded before the erase, because the event is filled from the voice itself.
    Record({AudioEvent::Kind::Stop, sourceId, it->clip->name(), it->volume, it->loop, it->mute, frame_});
    voices_.erase(it);
}

void RecordingAudioBackend::SetVoice(uint64_t sourceId, float volume, bool mute) {
    for (Voice& v : voices_) {
        if (v.sourceId != sourceId) continue;
        // Setting the values a voice already has leaves no event.
        if (v.volume == volume && v.mute == mute) return;
        v.volume = volume;
        v.mute = mute;
        Record({AudioEvent::Kind::Set, sourceId, v.clip->name(), volume, v.loop, mute, frame_});
    }
}

bool RecordingAudioBackend::IsVoicePlaying(uint64_t sourceId) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sourceId == sourceId; });
}

void RecordingAudioBackend::Advance(float unscaledDt) {
    for (Voice& v : voices_) v.elapsed += unscaledDt;
    // A voice that runs out leaves no Stop event either.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.clip->length(); });
}

} // namespace engine
