/*
 * Drains SDL's event queue once a frame and routes what it finds. Keys, mouse and fingers are
 * converted and queued on the world's input, while controller events update the gamepad state,
 * which is resolved into commands after the queue is empty. Pointer presses also pass by the press
 * flashes, which need the time stored at the start of the poll. Losing focus clears the state held
 * in the engine, the finger table and the gamepads together, so none of them keeps a press the
 * others have dropped.
 */
#include "app/desktop/EventPump.h"

#include <string>

#include "app/desktop/UIDrawList.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace desktop {

void DrawableSize(SDL_Window* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width <= 0 || height <= 0) SDL_GetWindowSize(window, &width, &height);
}

// The map owns the controller handles opened in Handle; a handle leaves it either here or when its
// device is removed, so it is closed once.
EventPump::~EventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool EventPump::Poll(double now) {
    // Stored before any event is handled, because Press stamps button flashes with it.
    now_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Quitting returns at once: later events stay in the queue and no gamepad commands are
        // sent for this frame.
        if (e.type == SDL_QUIT) return false;
        Handle(e);
    }
    // Runs after the queue is empty, so directions are resolved from the state the last event
    // left.
    gamepad_.Frame(commands_);
    return true;
}

void EventPump::Key(engine::KeyCode key, bool down) {
    if (down && key == engine::KeyCode::F11) ToggleFullscreen();
    if (down && key == engine::KeyCode::Escape) commands_.TogglePause();
    world_.input().QueueKey(key, down);
}

// Mouse events arrive in window points, which differ from pixels on high-density displays. Both
// sizes are read on every call, so a resized window needs no extra handling.
engine::Vector2 EventPump::MousePoint(int x, int y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(window_, dw, dh);
    return WindowToScreen(x, y, ww, wh, dw, dh);
}

// SDL reports fingers as fractions of the window, from 0 to 1, so the drawable size is enough
// here.
engine::Vector2 EventPump::TouchPoint(float x, float y) const {
    int dw = 0, dh = 0;
    DrawableSize(window_, dw, dh);
    return TouchToScreen(x, y, dw, dh);
}

void EventPump::Press(int pointerId, engine::Vector2 p) {
    if (const engine::GameObject* button = PressFlashes::ButtonAt(p)) {
        // The press takes effect in the frame about to run, hence the count plus one: at
        // frameCount 41 the flash is marked with 42.
        flashes_.Pressed(*button, now_, world_.clocks().frameCount + 1);
    }
    world_.input().QueuePointer({pointerId, true, p});
}

void EventPump::FocusLost() {
    // Held keys, fingers and buttons let go, and a level in play pauses, so the player who comes
    // back finds the pause panel rather than a run that went on without them.
    world_.input().ReleaseAll();
    // Forgotten fingers make a later finger-up or motion look up as id 0, which Handle ignores;
    // ReleaseAll has already let those pointers go.
    fingers_.Clear();
    gamepad_.ReleaseAll(commands_);
    if (LevelIsPlaying() && !LevelIsPaused(world_)) PauseLevel(world_, true);
}

void EventPump::ToggleFullscreen() {
    // The state is asked of SDL instead of being remembered, so a refused switch cannot leave a
    // wrong flag behind.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::Log::Warning(std::string("Full screen refused: ") + SDL_GetError());
    }
}

void EventPump::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hadFocus_ = true;
            // Only a focus that was had can be lost: a window that never got it (a virtual
            // display without a window manager) keeps playing.
            if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                hadFocus_) {
                FocusLost();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;  // held keys are held; the engine needs no repeats
            Key(KeyFromScancode(e.key.keysym.scancode), down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Pointer 0 stands for the left mouse button only; fingers get ids from 1 up, so the
            // two never collide.
            if (IsSyntheticMouse(e.button.which) || e.button.button != SDL_BUTTON_LEFT) break;
            const engine::Vector2 p = MousePoint(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(0, p);
            else
                world_.input().QueuePointer({0, false, p});
            break;
        }
        case SDL_MOUSEMOTION:
            if (IsSyntheticMouse(e.motion.which)) break;
            world_.input().QueuePointerMove(0, MousePoint(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (IsSyntheticTouch(e.tfinger.touchId)) break;
            Press(fingers_.Press(e.tfinger.fingerId), TouchPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP: {
            if (IsSyntheticTouch(e.tfinger.touchId)) break;
            // Id 0 means the finger is not in the table, so there is no press to end.
            if (const int id = fingers_.Release(e.tfinger.fingerId)) {
                world_.input().QueuePointer({id, false, TouchPoint(e.tfinger.x, e.tfinger.y)});
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (IsSyntheticTouch(e.tfinger.touchId)) break;
            if (const int id = fingers_.Find(e.tfinger.fingerId)) {
                world_.input().QueuePointerMove(id, TouchPoint(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, but the removed, button and axis
            // events carry an instance id. The id is therefore taken from the opened controller
            // and used as the key.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_.count(id)) {
                    // SDL counts opens of the same controller, so this close gives back the extra
                    // one and leaves the stored handle usable.
                    SDL_GameControllerClose(pad);  // already open (reported at start and again)
                } else {
                    pads_[id] = pad;
                    const char* name = SDL_GameControllerName(pad);
                    engine::Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = e.cdevice.which;
            // Runs before the lookup, so held buttons and directions are let go even for a
            // controller that has no entry in pads_.
            gamepad_.RemovePad(id, commands_);
            if (const auto it = pads_.find(id); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                engine::Log::Info("Gamepad disconnected");
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            gamepad_.Button(e.cbutton.which, SDL_GameControllerButton(e.cbutton.button),
                            e.type == SDL_CONTROLLERBUTTONDOWN, commands_);
            break;
        case SDL_CONTROLLERAXISMOTION:
            gamepad_.Axis(e.caxis.which, SDL_GameControllerAxis(e.caxis.axis), e.caxis.value);
            break;
        default:
            break;
    }
}

}  // namespace desktop
