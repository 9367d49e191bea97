#pragma once

#include <SDL.h>

#include <map>

#include "app/desktop/GameCommands.h"
#include "app/desktop/GamepadInput.h"
#include "app/desktop/InputMapping.h"

namespace engine {
class World;
}

namespace desktop {

class PressFlashes;

/// The window's drawable size in pixels (its size in points when SDL cannot tell).
void DrawableSize(SDL_Window* window, int& width, int& height);

/// Everything the loop reads from SDL's event queue: keys and pointers go into the engine's
/// input state (pointers in screen pixels from the bottom left, fingers with ids of their own,
/// the events SDL makes up between mouse and touch dropped), gamepads become game commands, and
/// a lost focus lets go of everything and pauses a level in play.
class EventPump {
public:
    EventPump(engine::World& world, SDL_Window* window, PressFlashes& flashes, IGameCommands& commands)
        : world_(world), window_(window), flashes_(flashes), commands_(commands) {}
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Handles the events that arrived since the last frame, then sends the held gamepad
    /// directions; false once the player closed the window. `now` is the real time in seconds
    /// (for the pressed look of tapped buttons).
    bool Poll(double now);
    /// One event.
    void Handle(const SDL_Event& e);
    /// A key went down or up: F11 switches full screen, Escape pauses or resumes; every key
    /// also reaches the engine (the game's keyboard path reads it there).
    void Key(engine::KeyCode key, bool down);

private:
    engine::Vector2 MousePoint(int x, int y) const;
    engine::Vector2 TouchPoint(float x, float y) const;
    void Press(int pointerId, engine::Vector2 p);
    void FocusLost();
    void ToggleFullscreen();

    engine::World& world_;
    SDL_Window* window_;
    PressFlashes& flashes_;
    IGameCommands& commands_;
    FingerPointers fingers_;
    GamepadInput gamepad_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool hadFocus_ = false;
    double now_ = 0;
};

}  // namespace desktop
