/*
 * Runs a scene without a window at a fixed time step, feeds it scripted input and can write one
 * JSON object per frame as a trace. RunSim checks the options, script, trace file and content
 * first, then builds the world, applies the registered options, loads the scene and enters the
 * frame loop. In each frame due input is queued, the world advances by dt, and the trace line is
 * filled, with registered extensions adding their fields last. The two registries are filled
 * before RunSim starts and must not change while it runs, because parsed arguments keep pointers
 * into the option list.
 */
#include "app/sim/SimRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/sim/InputScript.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Registry.h"
#include "engine/content/Project.h"
#include "engine/scene/World.h"

#ifndef BRAMBLEO_CONTENT_DIR
// Fallback when the build defines no folder; being relative, it is resolved against the working
// directory.
#define BRAMBLEO_CONTENT_DIR "content"
#endif

namespace sim {
namespace {

// A static inside a function is built on first use. Extensions and options are added from static
// initialisers in other source files, whose order is not fixed, so a plain global list could be
// used before its construction.
std::vector<TraceExtension>& Extensions() {
    static std::vector<TraceExtension> list;
    return list;
}

std::vector<SimOption>& Options() {
    static std::vector<SimOption> list;
    return list;
}

// The result of ParseArgs, with the defaults for options that are not given. The optional fields
// tell "not given" from a given zero: `--frames 0` runs no frame, while no length at all means ten
// seconds.
struct Args {
    std::string scene;
    std::string sceneFile;
    std::string content = BRAMBLEO_CONTENT_DIR;
    std::string prefs;
    std::string input;
    std::optional<double> seconds;
    std::optional<long> frames;
    double dt = 1.0 / 60;
    int screenW = 1280, screenH = 720;
    std::optional<uint32_t> seed;
    std::string trace;
    std::vector<std::string> watch;
    // Each pointer refers to an element of Options(), so adding an option after parsing could
    // leave it dangling.
    std::vector<std::pair<const SimOption*, std::string>> gameOptions;
};

const char* kUsage =
    "usage: brambleo-sim (--scene NAME | --scene-file PATH) [--content DIR] [--prefs FILE] [--input FILE]\n"
    "                    [--seconds S | --frames N] [--dt SECONDS] [--screen WxH] [--seed N]\n"
    "                    [--trace FILE|-] [--watch ID]...";

// The whole string must be a finite number. Forms such as "1e3" pass, so `--frames 1e3` means
// 1000.
bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseArgs(const std::vector<std::string>& argv, Args& a, std::string& error) {
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& opt = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. The value may itself begin with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argv.size()) {
                error = opt + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (opt == "--scene") {
            if (!value(a.scene)) return false;
        } else if (opt == "--scene-file") {
            if (!value(a.sceneFile)) return false;
        } else if (opt == "--content") {
            if (!value(a.content)) return false;
        } else if (opt == "--prefs") {
            if (!value(a.prefs)) return false;
        } else if (opt == "--input") {
            if (!value(a.input)) return false;
        } else if (opt == "--trace") {
            if (!value(a.trace)) return false;
        } else if (opt == "--watch") {
            if (!value(v)) return false;
            a.watch.push_back(v);
        } else if (opt == "--seconds") {
            double d;
            if (!value(v)) return false;
            if (!ParseNumber(v, d) || d < 0) {
                error = "--seconds takes a number of seconds >= 0, not \"" + v + "\"";
                return false;
            }
            a.seconds = d;
        } else if (opt == "--frames") {
            double d;
            if (!value(v)) return false;
            // The upper bound is tested before the cast below, so the double always fits a long.
            if (!ParseNumber(v, d) || d < 0 || d != std::floor(d) || d > 1e9) {
                error = "--frames takes a whole number >= 0, not \"" + v + "\"";
                return false;
            }
            a.frames = long(d);
        } else if (opt == "--dt") {
            if (!value(v)) return false;
            if (!ParseNumber(v, a.dt) || a.dt <= 0 || a.dt > 1) {
                error = "--dt takes seconds in (0, 1], not \"" + v + "\"";
                return false;
            }
        } else if (opt == "--screen") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            std::istringstream s(v);
            // Reading the height must run into the end of the text, which sets eof: "1280x720"
            // passes, while "1280x720p" or a trailing blank leaves characters over and is refused.
            if (!(s >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || w > 16384 || h > 16384 || !s.eof()) {
                error = "--screen takes WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return false;
            }
            a.screenW = w;
            a.screenH = h;
        } else if (opt == "--seed") {
            double d;
            if (!value(v)) return false;
            if (!ParseNumber(v, d) || d < 0 || d > 4294967295.0 || d != std::floor(d)) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            a.seed = uint32_t(d);
        } else {
            // Registered options are tried after the built-in names, so a built-in name cannot be
            // taken over. The search has no early exit: of two options registered under one name,
            // the later wins.
            const SimOption* found = nullptr;
            for (const SimOption& o : Options()) {
                if (opt == "--" + o.name) found = &o;
            }
            if (!found) {
                error = "unknown option \"" + opt + "\"";
                return false;
            }
            std::string arg;
            if (found->takesValue && !value(arg)) return false;
            a.gameOptions.emplace_back(found, arg);
        }
    }
    // Equal emptiness means both or neither were given; either way it is unclear what to load.
    if (a.scene.empty() == a.sceneFile.empty()) {
        error = "give exactly one of --scene NAME and --scene-file PATH";
        return false;
    }
    if (a.seconds && a.frames) {
        error = "give --seconds or --frames, not both";
        return false;
    }
    return true;
}

/// The frame (1-based) in which an action takes effect: the frame that starts at or after its
/// time, so `0 press D` and `0.5 release D` hold D for exactly 0.5 s of frames.
long FrameOf(const InputAction& a, double dt) {
    if (a.frame) return *a.frame;
    // With dt 1/60, 0 s gives frame 1 and 0.5 s gives floor(30) + 1 = 31, so a key pressed and
    // released at those times is down in frames 1 to 30. The small addend absorbs rounding: 0.3 /
    // 0.1 comes out just below 3 and would otherwise land one frame early.
    return long(std::floor(*a.seconds / dt + 1e-9)) + 1;
}

nlohmann::json Vec(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Resolves a watched id. A matching content id wins over any name or path, even if it comes later
// in the walk, so a name match is only remembered; among those the first is kept.
engine::GameObject* FindForWatch(engine::World& world, const std::string& id) {
    engine::GameObject* byName = nullptr;
    engine::GameObject* found = nullptr;
    world.ForEachComponent(true, [&](engine::Component& c) {
        engine::GameObject& o = c.gameObject();
        // The walk visits components, not objects; reacting only to the transform handles each
        // object once. Returning true continues the walk, false ends it.
        if (&c != &o.transform()) return true;
        if (o.contentId() == id) {
            found = &o;
            return false;
        }
        if (!byName && (o.name() == id || o.Path() == id)) byName = &o;
        return true;
    });
    return found ? found : byName;
}

} // namespace

void AddTraceExtension(TraceExtension extension) { Extensions().push_back(std::move(extension)); }
void AddSimOption(SimOption option) { Options().push_back(std::move(option)); }

// Returns 0 after a full run and 2 for any bad argument, file, scene or script action, with the
// reason on `err`. A script action can fail mid-run, so a trace may already hold the frames before
// it.
int RunSim(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    Args args;
    std::string error;
    if (!ParseArgs(argv, args, error)) {
        err << "brambleo-sim: " << error << "\n" << kUsage << "\n";
        return 2;
    }

    std::vector<InputAction> actions;
    if (!args.input.empty()) {
        std::ifstream in(args.input, std::ios::binary);
        if (!in) {
            err << "brambleo-sim: " << args.input << ": cannot open the input script\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!ParseInputScript(text.str(), args.input, actions, error)) {
            err << "brambleo-sim: " << error << "\n";
            return 2;
        }
    }

    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (args.trace == "-") {
        trace = &out;
    } else if (!args.trace.empty()) {
        traceFile.open(args.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            err << "brambleo-sim: " << args.trace << ": cannot write the trace\n";
            return 2;
        }
        trace = &traceFile;
    }

    // The game's log goes into the trace; only warnings and errors reach stderr.
    engine::Log::SetStderr(false);
    std::vector<engine::LogLine> frameLog;
    // The sink holds references to frameLog and `err`, so it must be removed before either goes
    // away.
    const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        frameLog.push_back(line);
        if (line.level != engine::LogLevel::Info) err << "[" << engine::Log::LevelName(line.level) << "] " << line.text << "\n";
    });
    // Removes the sink on every return path. Locals are destroyed in reverse order, so the world,
    // declared later, goes first and what it logs on the way out still reaches the sink; frameLog,
    // declared earlier, outlives it.
    struct SinkGuard {
        int id;
        ~SinkGuard() {
            engine::Log::RemoveSink(id);
            engine::Log::SetStderr(true);
        }
    } guard{sink};

    if (!std::filesystem::is_directory(args.content)) {
        err << "brambleo-sim: " << args.content << ": no such content folder\n";
        return 2;
    }
    if (!std::filesystem::exists(std::filesystem::path(args.content) / "project.json")) {
        err << "brambleo-sim: " << args.content << "/project.json: missing project file\n";
        return 2;
    }
    // Loaded only to report a bad project file as a plain error; the world below gets the folder
    // path, not this object.
    engine::Project check;
    if (!engine::Project::Load(std::filesystem::path(args.content) / "project.json", check, error)) {
        err << "brambleo-sim: " << error << "\n";
        return 2;
    }
    // Seeded before the world exists, so random draws made while the scene loads follow from the
    // seed too.
    if (args.seed) engine::Random::InitState(*args.seed);

    engine::World world({args.content, args.prefs, args.screenW, args.screenH});
    // Applied before the scene loads, so values such as the level being played are in place when
    // its objects start.
    for (const auto& [option, value] : args.gameOptions) {
        if (!option->apply(world, value, error)) {
            err << "brambleo-sim: --" << option->name << ": " << error << "\n";
            return 2;
        }
    }
    const bool loaded = args.scene.empty() ? world.LoadSceneFileNow(args.sceneFile, &error)
                                           : world.LoadSceneNow(args.scene, &error);
    if (!loaded) {
        err << "brambleo-sim: " << error << "\n";
        return 2;
    }

    // Without a length the run lasts 10 s, which is 600 frames at the default dt. Rounding goes to
    // the nearest frame: 0.01 s at 1/60 is 0.6 and gives one frame.
    const long totalFrames =
        args.frames ? *args.frames : long(std::llround((args.seconds ? *args.seconds : 10.0) / args.dt));
    // The sort must be stable: actions due in the same frame keep their order in the script, so a
    // press written before a release is queued first.
    std::stable_sort(actions.begin(), actions.end(), [&](const InputAction& x, const InputAction& y) {
        return FrameOf(x, args.dt) < FrameOf(y, args.dt);
    });
    size_t next = 0;
    // Keys tapped in this frame, to be let go at the start of the next, so a tap is held for one
    // frame.
    std::vector<engine::KeyCode> releaseNext;
    std::vector<engine::Ref<engine::GameObject>> watched(args.watch.size());
    std::vector<bool> watchResolved(args.watch.size(), false);
    // Null when the world uses another audio backend; "sfx" is then an empty list.
    auto* recording = dynamic_cast<engine::RecordingAudioBackend*>(&world.audio());

    for (long frame = 1; frame <= totalFrames; ++frame) {
        // Releases go in before this frame's actions, so tapping the same key in two successive
        // frames gives a release and then a new press.
        for (engine::KeyCode k : releaseNext) world.input().QueueKey(k, false);
        releaseNext.clear();
        // The list is sorted, so one index walks through it once. An action due after the last
        // frame never runs: "@50" has no effect with `--frames 45`.
        while (next < actions.size() && FrameOf(actions[next], args.dt) <= frame) {
            const InputAction& a = actions[next++];
            const std::string where = args.input + ":" + std::to_string(a.line) + ": ";
            switch (a.kind) {
            case InputAction::Kind::Press: world.input().QueueKey(a.key, true); break;
            case InputAction::Kind::Release: world.input().QueueKey(a.key, false); break;
            case InputAction::Kind::Tap:
                world.input().QueueKey(a.key, true);
                releaseNext.push_back(a.key);
                break;
            case InputAction::Kind::Click:
                if (!ClickObject(world, a.path, error)) {
                    err << "brambleo-sim: " << where << error << "\n";
                    return 2;
                }
                break;
            case InputAction::Kind::Call: {
                const engine::TypeInfo* type = engine::Registry::Find(a.typeName);
                engine::Component* target = nullptr;
                // Takes the first match of the walk; the callback returns false once a target is
                // set, which ends it.
                world.ForEachComponent(false, [&](engine::Component& c) {
                    if (c.typeInfo().IsA(*type)) target = &c;
                    return target == nullptr;
                });
                if (!target) {
                    err << "brambleo-sim: " << where << "no active " << a.typeName << " in the scene\n";
                    return 2;
                }
                type->FindOperation(a.operation)->call(*target, a.argument);
                break;
            }
            }
        }

        // Emptied right before the step, so the trace line holds only what world.Frame itself logs
        // and plays, not lines from loading or from the frame before.
        if (recording) recording->Clear();
        frameLog.clear();
        world.Frame(args.dt);

        // Without a trace the world still runs in full; only the reporting below is skipped.
        if (!trace) continue;
        nlohmann::json j;
        const engine::Clocks& clocks = world.clocks();
        j["frame"] = clocks.frameCount;
        j["time"] = clocks.time;
        j["unscaledTime"] = clocks.unscaledTime;
        j["timeScale"] = clocks.timeScale;
        j["scene"] = world.activeScene().name();
        nlohmann::json logLines = nlohmann::json::array();
        for (const engine::LogLine& line : frameLog) logLines.push_back(line.text);
        j["log"] = logLines;
        nlohmann::json sfx = nlohmann::json::array();
        if (recording) {
            for (const engine::AudioEvent& e : recording->events()) {
                if (e.kind == engine::AudioEvent::Kind::OneShot || e.kind == engine::AudioEvent::Kind::Play) {
                    sfx.push_back(e.clip);
                }
            }
        }
        j["sfx"] = sfx;
        if (!args.watch.empty()) {
            nlohmann::json w = nlohmann::json::object();
            for (size_t i = 0; i < args.watch.size(); ++i) {
                // An id not found yet is looked up again each frame, so an object created later is
                // picked up. Once found it is never searched again: when the reference yields null
                // the entry stays null instead of jumping to another object of the same name.
                if (!watchResolved[i]) {
                    if (engine::GameObject* o = FindForWatch(world, args.watch[i])) {
                        watched[i] = engine::Ref<engine::GameObject>(o);
                        watchResolved[i] = true;
                    }
                }
                engine::GameObject* o = watched[i].get();
                if (!o) {
                    w[args.watch[i]] = nullptr;
                } else {
                    w[args.watch[i]] = {{"position", Vec(o->transform().position())}, {"active", o->activeInHierarchy()}};
                }
            }
            j["watch"] = w;
        }
        // Extensions run in the order they were registered and get the filled object, so one that
        // sets an existing key replaces its value.
        for (const TraceExtension& ext : Extensions()) ext(world, j);
        *trace << j.dump() << "\n";
    }
    if (trace) trace->flush();
    return 0;
}

} // namespace sim
