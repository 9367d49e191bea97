#include "app/sim/SimRunner.h"

#include "engine/scene/World.h"

namespace sim {

bool ClickObject(engine::World&, const std::string& path, std::string& error) {
    error = "cannot click \"" + path + "\": the UI pointer system is not built into this runner yet";
    return false;
}

} // namespace sim
