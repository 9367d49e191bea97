/*
 * Holds the process-wide table of sounds, which owns each registered clip and hands out plain
 * pointers to it. Clips are added by Register and never removed or replaced, which is what keeps
 * those pointers good.
 */
#include "engine/audio/AudioClip.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first use, so registration works even during static initialisation. The transparent
// std::less<> lets Find search by string_view without building a string.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Library() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> library;
    return library;
}
} // namespace

AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency > 0 ? frequency : 44100), samples_(std::move(samples)) {}

// For example, 22050 samples at 44100 per second last 0.5 seconds.
float AudioClip::length() const { return float(samples_.size()) / float(frequency_); }

const AudioClip* AudioClip::Register(std::string name, int frequency, std::vector<float> samples) {
    auto& library = Library();
    if (auto it = library.find(name); it != library.end()) {
        Log::Warning("audio clip \"" + name + "\" is already registered; keeping the first");
        return it->second.get();
    }
    // The clip gets a copy of the name, since the original is moved into the map as its key below.
    auto clip = std::make_unique<AudioClip>(name, frequency, std::move(samples));
    const AudioClip* result = clip.get();
    library.emplace(std::move(name), std::move(clip));
    return result;
}

const AudioClip* AudioClip::Find(std::string_view name) {
    auto& library = Library();
    auto it = library.find(name);
    return it == library.end() ? nullptr : it->second.get();
}

// The clips come in name order, the order of the map, not in the order of registration.
std::vector<const AudioClip*> AudioClip::All() {
    std::vector<const AudioClip*> out;
    for (const auto& [name, clip] : Library()) out.push_back(clip.get());
    return out;
}

} // namespace engine
