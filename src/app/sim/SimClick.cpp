#include "app/sim/SimRunner.h"

#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"

namespace sim {

bool ClickObject(engine::World& world, const std::string& path, std::string& error) {
    engine::GameObject* target = world.FindObject(path);
    if (!target) {
        error = "cannot click \"" + path + "\": no active object at that path";
        return false;
    }
    engine::Vector2 point;
    if (!engine::UISystem::ScreenCenterOf(*target, point)) {
        error = "cannot click \"" + path + "\": it is not on a canvas (no RectTransform under a Canvas)";
        return false;
    }
    // Through the normal pointer path: whatever is on top at that point gets the press.
    world.input().QueuePointer({0, true, point});
    world.input().QueuePointer({0, false, point});
    return true;
}

} // namespace sim
