/*
 * Turns the command-line words into an AppOptions, going from left to right. ParseAppOptions
 * matches each word against the known names, and an option with a value takes the next word
 * through a shared lambda. Small helpers check numbers, sizes and the picture's file name. The
 * first bad word ends the parse with a message in `error`; fields set before it keep their new
 * values, so `out` is meaningful only after a true result.
 */
#include "app/desktop/AppOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace desktop {

const char* const kUsage =
    "usage: brambleo [--scene NAME] [--content DIR] [--prefs FILE] [--input FILE] [--frames N]\n"
    "                [--screenshot FILE.png] [--window WxH]";

namespace {

// Only digits pass, because strtol alone would also take signs, leading spaces and trailing text.
// errno is cleared first since strtol sets it on overflow but does not reset it on success.
bool ParseWhole(const std::string& s, long maxValue, long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    out = std::strtol(s.c_str(), nullptr, 10);
    return errno == 0 && out <= maxValue;
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not all digits. `w` and `h` are written only when both sides pass.
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long wl = 0, hl = 0;
    // 16384 is the largest texture side GL ES 3.0 drivers commonly give; a window beyond it
    // could not be read back for a screenshot.
    if (!ParseWhole(s.substr(0, x), 16384, wl) || !ParseWhole(s.substr(x + 1), 16384, hl)) return false;
    if (wl < 1 || hl < 1) return false;
    w = int(wl);
    h = int(hl);
    return true;
}

bool EndsWithPng(const std::string& s) {
    // Five characters is the least that leaves a name before the extension, so ".png" alone is
    // refused.
    if (s.size() < 5) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

}  // namespace

bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        // Moves `i` onto the value, so the loop's own increment then steps past it. The next word
        // is taken as it stands, even if it begins with dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = opt + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            out.help = true;
        } else if (opt == "--scene") {
            if (!value(out.scene)) return false;
            out.sceneGiven = true;
        } else if (opt == "--content") {
            if (!value(out.content)) return false;
        } else if (opt == "--prefs") {
            if (!value(out.prefs)) return false;
        } else if (opt == "--input") {
            if (!value(out.input)) return false;
        } else if (opt == "--frames") {
            if (!value(v)) return false;
            long n = 0;
            if (!ParseWhole(v, 1000000000L, n) || n < 1) {
                error = "--frames takes a whole number of frames from 1, not \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (opt == "--screenshot") {
            if (!value(out.screenshot)) return false;
            if (!EndsWithPng(out.screenshot)) {
                error = "--screenshot writes a PNG file: give a name ending in .png, not \"" +
                        out.screenshot + "\"";
                return false;
            }
        } else if (opt == "--window") {
            if (!value(v)) return false;
            if (!ParseSize(v, out.windowWidth, out.windowHeight)) {
                error = "--window takes WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + v + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + opt + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace desktop
