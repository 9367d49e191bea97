#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// What the command line asks of the game.
struct AppOptions {
    /// The scene to open; the home menu by default.
    std::string scene = "HomeScene";
    /// Whether --scene was given (without it a content folder lacking the home menu opens the
    /// feature test scene instead, with a note).
    bool sceneGiven = false;
    /// The content folder (scenes/, templates/, project.json).
    std::string content;
    /// The preference file; empty means the user's data folder.
    std::string prefs;
    /// An input script played against the real clock (the headless runner's format).
    std::string input;
    /// Stop after this many frames.
    std::optional<long> frames;
    /// Write the last frame here as a PNG, then exit.
    std::string screenshot;
    /// Window size in pixels.
    int windowWidth = 1280;
    int windowHeight = 720;
    /// Print the usage and exit.
    bool help = false;
};

extern const char* const kUsage;

/// Reads the arguments (without the program name). Returns false with `error` naming the bad
/// option and value.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);

}  // namespace desktop
