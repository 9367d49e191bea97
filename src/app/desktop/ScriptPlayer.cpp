/*
 * Feeds scripted key, click and call actions into the world just ahead of the frame that will see
 * them. BeforeFrame is meant to run once before each frame: it lets go of the keys tapped on the
 * previous call, then applies, in script order, the pending actions that Due accepts. A click or
 * call without a target ends the pass early with an error.
 */
#include "app/desktop/ScriptPlayer.h"

#include "app/desktop/UIDrawList.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"

namespace desktop {

ScriptPlayer::ScriptPlayer(std::vector<sim::InputAction> actions, std::string fileName)
    : actions_(std::move(actions)), done_(actions_.size(), false), fileName_(std::move(fileName)) {}

bool ScriptPlayer::Due(const sim::InputAction& a, const engine::World& world) const {
    const uint64_t frame = world.clocks().frameCount + 1;  // the frame about to run
    // With frameCount at 9 the coming frame is 10, so an action for frame 10 or earlier is due.
    if (a.frame) return long(frame) >= *a.frame;
    // The frame about to run starts at the unscaled time reached so far.
    return world.clocks().unscaledTime + 1e-9 >= *a.seconds;
}

bool ScriptPlayer::BeforeFrame(engine::World& world, PressFlashes& flashes, double now, const KeyHandler& key,
                               std::string& error) {
    engine::InputState& input = world.input();
    // Releases go first, so a key tapped again in this frame ends up down.
    for (engine::KeyCode k : releaseNext_) key(k, false);
    releaseNext_.clear();
    // Frame numbers and times only compare during the run: every frame, the actions that have
    // come due apply in the order the script lists them.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i] || !Due(actions_[i], world)) continue;
        // Marked before it runs, so an action that fails is not retried and still counts towards
        // finished().
        done_[i] = true;
        ++doneCount_;
        const sim::InputAction& a = actions_[i];
        const std::string where = fileName_ + ":" + std::to_string(a.line) + ": ";
        switch (a.kind) {
            case sim::InputAction::Kind::Press:
                key(a.key, true);
                break;
            case sim::InputAction::Kind::Release:
                key(a.key, false);
                break;
            case sim::InputAction::Kind::Tap:
                key(a.key, true);
                // Holds the key down for one frame; finished() stays false until the release is
                // sent.
                releaseNext_.push_back(a.key);
                break;
            case sim::InputAction::Kind::Click: {
                engine::GameObject* target = world.FindObject(a.path);
                engine::Vector2 point;
                if (!target) {
                    error = where + "cannot click \"" + a.path + "\": no active object at that path";
                    return false;
                }
                if (!engine::UISystem::ScreenCenterOf(*target, point)) {
                    error = where + "cannot click \"" + a.path + "\": it is not on a canvas";
                    return false;
                }
                // Looked up by point, so the flash goes to the button found there, which need not
                // be the scripted object.
                if (const engine::GameObject* button = PressFlashes::ButtonAt(point)) {
                    flashes.Pressed(*button, now, world.clocks().frameCount + 1);
                }
                input.QueuePointer({0, true, point});
                input.QueuePointer({0, false, point});
                break;
            }
            case sim::InputAction::Kind::Call: {
                const engine::TypeInfo* type = engine::Registry::Find(a.typeName);
                engine::Component* component = nullptr;
                world.ForEachComponent(false, [&](engine::Component& c) {
                    if (c.typeInfo().IsA(*type)) component = &c;
                    return component == nullptr;
                });
                if (!component) {
                    error = where + "no active " + a.typeName + " in the scene";
                    return false;
                }
                // The type and operation names must already be known to the registry, as both
                // lookups are used directly.
                type->FindOperation(a.operation)->call(*component, a.argument);
                break;
            }
        }
    }
    return true;
}

}  // namespace desktop
