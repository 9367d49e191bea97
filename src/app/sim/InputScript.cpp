/*
 * Turns the text of an input script into a list of actions, line by line: the comment and outer
 * blanks are cut, the line is split into time, verb and rest, and the verb decides how the rest is
 * read. Key names, component types and operations are looked up while reading, so a misspelling is
 * reported with its line before the run begins. RunSim relies on this and looks types and
 * operations up again without a null test. Object paths are not checked here; they are resolved
 * when the click is due.
 */
#include "app/sim/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/scene/Registry.h"

namespace sim {
namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Succeeds only if the whole string is one finite number: the end pointer rejects "0.5s", errno a
// value out of range, and isfinite the "inf" and "nan" that strtod accepts.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

/// An argument as written: true/false, an integer, a number, or a text (quoted or bare).
engine::Value ParseArgument(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    long l;
    // Order decides the type: "5" becomes an int, while "5.0" and whole numbers beyond 32 bits
    // fall through to float. Quotes force a text, so "5" written with its quotes stays a string.
    if (ParseLong(s, l) && l >= INT32_MIN && l <= INT32_MAX) return int(l);
    double d;
    if (ParseDouble(s, d)) return float(d);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<InputAction>& out,
                      std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Always returns false, so a caller can set the message and leave in one statement. Actions
    // from earlier lines are already in `out` by then.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut comes before any splitting, so a `#` inside a quoted argument starts a comment
        // too.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        const std::string line = Trim(raw);
        if (line.empty()) continue;

        std::istringstream words(line);
        std::string when, verb;
        words >> when >> verb;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);

        InputAction a;
        a.line = lineNo;
        // `when` has at least one character, since blank lines were skipped. Exactly one of frame
        // and seconds gets set, which FrameOf in the runner depends on.
        if (when[0] == '@') {
            long frame;
            if (!ParseLong(when.substr(1), frame) || frame < 1) return fail("bad frame \"" + when + "\" (frames count from @1)");
            a.frame = frame;
        } else {
            double seconds;
            if (!ParseDouble(when, seconds) || seconds < 0) return fail("bad time \"" + when + "\" (seconds, or @frame)");
            a.seconds = seconds;
        }

        if (verb == "press" || verb == "release" || verb == "tap") {
            a.kind = verb == "press" ? InputAction::Kind::Press
                     : verb == "release" ? InputAction::Kind::Release : InputAction::Kind::Tap;
            if (rest.empty() || rest.find(' ') != std::string::npos) return fail(verb + " takes one key name");
            const auto key = engine::KeyFromName(rest);
            if (!key) return fail("unknown key \"" + rest + "\"");
            a.key = *key;
        } else if (verb == "click") {
            a.kind = InputAction::Kind::Click;
            if (rest.empty()) return fail("click takes an object path");
            // The path is the whole rest of the line, so names with spaces work: "Level
            // HUD/HUD/Pause".
            a.path = rest;
        } else if (verb == "call") {
            a.kind = InputAction::Kind::Call;
            std::istringstream parts(rest);
            std::string target;
            parts >> target;
            std::string arg;
            std::getline(parts, arg);
            arg = Trim(arg);
            const size_t dot = target.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
                return fail("call takes Type.Operation [argument]");
            }
            a.typeName = target.substr(0, dot);
            a.operation = target.substr(dot + 1);
            const engine::TypeInfo* type = engine::Registry::Find(a.typeName);
            if (!type) return fail("unknown component type \"" + a.typeName + "\"");
            const engine::OperationInfo* op = type->FindOperation(a.operation);
            if (!op) return fail(a.typeName + " has no operation \"" + a.operation + "\"");
            const engine::Value value = arg.empty() ? engine::Value{} : ParseArgument(arg);
            // Converts the written value to the kind the operation declares and stores it in the
            // action. A missing argument goes through the same test as an empty Value.
            if (!engine::CoerceValue(value, op->arg, a.argument)) {
                return fail(a.typeName + "." + a.operation + " takes " + engine::ArgKindName(op->arg) +
                            (arg.empty() ? "" : ", not \"" + arg + "\""));
            }
        } else if (verb.empty()) {
            return fail("missing action after the time");
        } else {
            return fail("unknown action \"" + verb + "\" (press, release, tap, click, call)");
        }
        out.push_back(std::move(a));
    }
    return true;
}

} // namespace sim
