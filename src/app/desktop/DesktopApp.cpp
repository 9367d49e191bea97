/*
 * Runs the game in a desktop window, from the command line to the exit code. RunDesktopApp checks
 * the options, content folder and input script before it opens a window, then starts SDL, an
 * OpenGL ES 3.0 context and the renderer, and last builds the world. Each pass of the loop takes
 * events and script input, follows the window size, advances the world, swaps buffers and waits.
 * Drawing is attached to the world as a hook that shares the loop's size, time and flashes by
 * reference. Declaration order matters, because it makes the renderer go before the GL context and
 * the context before SDL.
 */
#include "app/desktop/DesktopApp.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/desktop/AppOptions.h"
#include "app/desktop/EventPump.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/GameCommands.h"
#include "app/desktop/MixerAudioBackend.h"
#include "app/desktop/Png.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/ScriptPlayer.h"
#include "app/desktop/UIDrawList.h"
#include "engine/content/Project.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"

#ifndef BRAMBLEO_CONTENT_DIR
// A relative path, so a build that does not define the macro looks for the content in the working
// directory.
#define BRAMBLEO_CONTENT_DIR "content"
#endif

namespace desktop {
namespace {

constexpr const char* kFallbackScene = "Test All Features";
constexpr double kTargetFrameRate = 60.0;

/// SDL, started and stopped with the app.
struct SdlSession {
    // Set only after SDL_Init succeeds; from then on every return path shuts SDL down through the
    // destructor.
    bool started = false;
    ~SdlSession() {
        if (started) SDL_Quit();
    }
};

/// The window and its GL context.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The context goes before the window it was made for. The null checks cover a return where the
    // window opened but the context did not.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
    // The namespace must be spelled out: a plain DrawableSize would find this member, which takes
    // no window argument.
    void DrawableSize(int& w, int& h) const { desktop::DrawableSize(window, w, h); }
};

double Seconds(Uint64 ticks) {
    return double(ticks) / double(SDL_GetPerformanceFrequency());
}

bool ReadScript(const std::string& file, ScriptPlayer& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open the input script";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<sim::InputAction> actions;
    // `out` is replaced only after the whole script has parsed, so a failure leaves the caller's
    // player as it was.
    if (!sim::ParseInputScript(text.str(), file, actions, error)) return false;
    out = ScriptPlayer(std::move(actions), file);
    return true;
}

// SDL picks a driver that shows nothing when it finds no display; the player would get no
// window at all. Unless asked for by name, that counts as "no display".
bool IsHeadlessDriver(const char* driver) {
    // A null name becomes an empty one, since building a std::string from a null pointer is
    // undefined.
    const std::string d = driver ? driver : "";
    return d == "offscreen" || d == "dummy";
}

}  // namespace

int RunDesktopApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // ---- 1. What to run -------------------------------------------------------------------------
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(args, options, error)) {
        err << "brambleo: " << error << "\n" << kUsage << "\n";
        return kExitBadInput;
    }
    if (options.help) {
        out << kUsage << "\n";
        return kExitOk;
    }
    const std::filesystem::path content = options.content.empty()
                                              ? std::filesystem::path(BRAMBLEO_CONTENT_DIR)
                                              : std::filesystem::path(options.content);
    if (!std::filesystem::is_directory(content)) {
        err << "brambleo: " << content.string() << ": no such content folder\n";
        return kExitBadInput;
    }
    engine::Project project;
    if (!engine::Project::Load(content / "project.json", project, error)) {
        err << "brambleo: " << error << "\n";
        return kExitBadInput;
    }
    std::string scene = options.scene;
    // Only the default scene may be swapped for the fallback. A scene named with --scene is kept,
    // and if it cannot be loaded the run ends with an error.
    if (!options.sceneGiven && !std::filesystem::exists(content / "scenes" / (scene + ".json"))) {
        out << "brambleo: the content has no " << scene << " yet; opening \"" << kFallbackScene
            << "\" (choose a scene with --scene NAME)\n";
        scene = kFallbackScene;
    }
    if (!options.screenshot.empty()) {
        // Made absolute first because a bare "shot.png" has an empty parent path, which would fail
        // the folder check. Checking now avoids playing a whole run and only then finding nowhere
        // to write.
        const std::filesystem::path folder = std::filesystem::absolute(options.screenshot).parent_path();
        if (!std::filesystem::is_directory(folder)) {
            err << "brambleo: --screenshot " << options.screenshot << ": no folder " << folder.string()
                << "\n";
            return kExitBadInput;
        }
    }
    ScriptPlayer script;
    if (!options.input.empty() && !ReadScript(options.input, script, error)) {
        err << "brambleo: " << error << "\n";
        return kExitBadInput;
    }
    const std::filesystem::path prefs =
        options.prefs.empty() ? engine::PrefsStore::DefaultPath() : std::filesystem::path(options.prefs);

    // ---- 2. Window and GL context ----------------------------------------------------------------
    // Touches are not mice and mice are not touches: SDL would otherwise make up one from the
    // other, and a finger on a button would press it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Gamepad buttons by position (A is the south button on every pad), not by printed label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    SdlSession sdl;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "brambleo: no display: " << SDL_GetError() << " (to run without a screen use xvfb-run)\n";
        return kExitPlatform;
    }
    sdl.started = true;
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && !std::getenv("SDL_VIDEODRIVER")) {
        err << "brambleo: no display found (set DISPLAY or WAYLAND_DISPLAY; to run without a screen use "
               "xvfb-run)\n";
        return kExitPlatform;
    }
    // Gamepads are optional: failure here leaves a warning and the game goes on, unlike a failure
    // of video.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("Gamepads unavailable: ") + SDL_GetError());
    }

    // These attributes must be set before SDL_CreateWindow, which uses them to choose the window's
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Window window;
    window.window = SDL_CreateWindow("Brambleo Quest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.windowWidth, options.windowHeight,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window.window) {
        err << "brambleo: cannot open a window: " << SDL_GetError() << "\n";
        return kExitPlatform;
    }
    window.context = SDL_GL_CreateContext(window.window);
    if (!window.context) {
        err << "brambleo: no OpenGL ES 3.0 context: " << SDL_GetError() << "\n";
        return kExitPlatform;
    }
    // Needs a current context, which SDL_GL_CreateContext has just provided. Zero means the
    // interval was accepted; the pacer is told the outcome.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    std::string fontError;
    // A null result is fatal and explained by `error`; `fontError` alone costs only the UI text.
    std::unique_ptr<Renderer> renderer = Renderer::Create(error, fontError);
    if (!renderer) {
        err << "brambleo: the renderer cannot start: " << error << "\n";
        return kExitPlatform;
    }
    if (!fontError.empty()) engine::Log::Warning("No text in the UI: " + fontError);

    // ---- 3. The world ----------------------------------------------------------------------------
    int width = 0, height = 0;
    // The size is in pixels, not window units: on a high-DPI display at scale 2, a 1280x720 window
    // can have a 2560x1440 drawable.
    window.DrawableSize(width, height);
    int exitCode = kExitOk;
    {
        engine::World world({content, prefs, width, height});
        // Sound is optional too: without a mixer the world simply gets no backend set here.
        if (auto mixer = MixerAudioBackend::Open(error)) {
            world.SetAudioBackend(std::move(mixer));
        } else {
            engine::Log::Info("No sound (" + error + "): the game runs silently");
        }
        if (!world.LoadSceneNow(scene, &error)) {
            err << "brambleo: " << error << "\n";
            return kExitBadInput;
        }

        PressFlashes flashes;
        LevelCommands commands;
        EventPump events(world, window.window, flashes, commands);
        FramePacer pacer(1.0 / kTargetFrameRate, vsync);
        const Uint64 start = SDL_GetPerformanceCounter();
        double now = 0;
        bool shotTaken = false;
        RgbImage shot;
        const bool wantShot = !options.screenshot.empty();
        // Without --frames this is always false, so the loop then ends only when Poll returns
        // false or the script fails.
        auto lastFrame = [&] { return options.frames && long(world.clocks().frameCount) >= *options.frames; };

        world.renderHook = [&] {
            renderer->Draw(world, width, height, &flashes, now, world.clocks().frameCount);
            // Pixels are read inside the hook, before the swap, because the back buffer's contents
            // are undefined once it has been presented.
            if (wantShot && lastFrame()) shotTaken = renderer->ReadPixels(width, height, shot);
        };

        double frameStart = 0;
        bool running = true;
        while (running) {
            now = Seconds(SDL_GetPerformanceCounter() - start);
            running = events.Poll(now);
            if (!running) break;
            // A script error breaks out instead of returning, so the hook is still cleared below;
            // the exit code then also skips the screenshot.
            if (!script.BeforeFrame(
                    world, flashes, now, [&](engine::KeyCode k, bool down) { events.Key(k, down); }, error)) {
                err << "brambleo: " << error << "\n";
                exitCode = kExitBadInput;
                break;
            }
            int w = 0, h = 0;
            window.DrawableSize(w, h);
            // Checked on every pass, before the world advances, so the hook draws and reads back
            // at the same size the world was given.
            if (w != width || h != height) {
                width = w;
                height = h;
                world.SetScreenSize(width, height);
            }
            // The simulation takes the real frame time; the world caps a long stall.
            const double dt = world.clocks().frameCount == 0 ? pacer.target() : now - frameStart;
            // Updated after `dt` is taken, so `dt` runs from start to start, waits included:
            // passes beginning at 1.000 and 1.017 give 0.017. The first frame has no predecessor
            // and uses the pacer's target.
            frameStart = now;
            flashes.Prune(now, world.clocks().frameCount + 1);
            world.Frame(dt);
            SDL_GL_SwapWindow(window.window);
            // Placed after the swap so the last frame is shown, and before the wait so that
            // leaving is not delayed.
            if (lastFrame()) break;
            const double after = Seconds(SDL_GetPerformanceCounter() - start);
            const double wait = pacer.Wait(frameStart, after);
            if (wait > 0) {
                // The deadline is fixed before sleeping, so an overlong sleep shortens the spin
                // instead of adding to the wait. A wait of 0.010 sleeps for about 9 ms and spins
                // for the rest.
                const Uint64 until =
                    SDL_GetPerformanceCounter() + Uint64(wait * double(SDL_GetPerformanceFrequency()));
                // Sleep most of the way, then spin the last millisecond for an even pace.
                if (wait > 0.002) SDL_Delay(Uint32((wait - 0.001) * 1000));
                while (SDL_GetPerformanceCounter() < until) {
                }
            }
        }

        if (exitCode == kExitOk && wantShot) {
            // With --frames the hook has normally taken the picture already; this branch covers a
            // loop that ended earlier.
            if (!shotTaken) {
                // The window was closed: the scene as it stands is the last frame.
                renderer->Draw(world, width, height, &flashes, now, world.clocks().frameCount);
                shotTaken = renderer->ReadPixels(width, height, shot);
            }
            if (!shotTaken) {
                err << "brambleo: the frame could not be read back for the screenshot\n";
                exitCode = kExitPlatform;
            } else if (!WritePng(options.screenshot, shot, error)) {
                err << "brambleo: " << error << "\n";
                exitCode = kExitPlatform;
            }
        }
        // The hook refers to locals such as `flashes` and `shot`, which are declared after the
        // world and so destroyed before it. Clearing it keeps the world from holding dead
        // references.
        world.renderHook = nullptr;
    }
    // The world is gone by now, and the GL context lives until `window` is destroyed on return, so
    // the renderer can still release what it holds there.
    renderer.reset();
    return exitCode;
}

}  // namespace desktop
