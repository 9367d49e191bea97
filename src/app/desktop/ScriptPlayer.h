#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/sim/InputScript.h"
#include "engine/input/Input.h"

namespace engine {
class World;
}

namespace desktop {

class PressFlashes;

/// Plays an input script (the headless runner's format) against the game's real clock: an
/// action at t seconds applies to the first frame that starts at or after t seconds of the
/// world's unscaled time, one at `@N` to frame N. Clicks go through the same pointer path as
/// the mouse (a press and a release at the object's centre), so whatever is drawn on top there
/// gets them; keys go through the app's own key handling, so Escape pauses as it does from the
/// keyboard.
class ScriptPlayer {
public:
    /// What a key press or release does (the app's keyboard path).
    using KeyHandler = std::function<void(engine::KeyCode key, bool down)>;

    ScriptPlayer() = default;
    ScriptPlayer(std::vector<sim::InputAction> actions, std::string fileName);

    /// Queues the input of the actions due in the frame about to run. False with `error`
    /// (naming the script's line) when a click or call finds nothing to act on.
    bool BeforeFrame(engine::World& world, PressFlashes& flashes, double now, const KeyHandler& key,
                     std::string& error);
    bool finished() const { return doneCount_ == actions_.size() && releaseNext_.empty(); }

private:
    bool Due(const sim::InputAction& a, const engine::World& world) const;

    std::vector<sim::InputAction> actions_;
    std::vector<bool> done_;
    size_t doneCount_ = 0;
    std::string fileName_;
    std::vector<engine::KeyCode> releaseNext_;  // tapped keys go up in the following frame
};

}  // namespace desktop
