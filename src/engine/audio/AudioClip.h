#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound, known by name. Clips live in one process-wide library for the whole run, so a
/// `const AudioClip*` held by a component or a backend never dangles. The game makes its clips
/// in code (short procedural sounds) and registers them before content is loaded.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<float> samples);

    const std::string& name() const { return name_; }
    /// Samples per second of `samples` (mono).
    int frequency() const { return frequency_; }
    const std::vector<float>& samples() const { return samples_; }
    /// Length in seconds.
    float length() const;

    /// Adds a clip to the library (replacing none: a second clip of the same name is refused
    /// with a log line) and returns it.
    static const AudioClip* Register(std::string name, int frequency, std::vector<float> samples);
    static const AudioClip* Find(std::string_view name);
    static std::vector<const AudioClip*> All();

private:
    std::string name_;
    int frequency_;
    std::vector<float> samples_;
};

} // namespace engine
