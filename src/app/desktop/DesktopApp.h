#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace desktop {

/// Exit codes of the game.
enum ExitCode : int {
    kExitOk = 0,
    /// No display, no OpenGL ES 3.0 context, a screenshot that cannot be written.
    kExitPlatform = 1,
    /// Bad arguments, bad content, a bad input script.
    kExitBadInput = 2,
};

/// Runs the game with command-line arguments (without the program name): opens the window,
/// loads the scene and plays until the window is closed (or the given number of frames).
/// Messages for the player go to `out`, errors to `err`.
int RunDesktopApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace desktop
