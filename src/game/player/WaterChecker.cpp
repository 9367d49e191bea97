/*
 * Sets isInWater afresh each frame from a sphere overlap test limited to layerAsWater, so the flag
 * keeps no memory of earlier frames.
 */
#include "game/player/WaterChecker.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

using namespace engine;

REGISTER_COMPONENT(WaterChecker, "WaterChecker") {
    t.Field("layerAsWater", &WaterChecker::layerAsWater);
    t.Field("checkOffset", &WaterChecker::checkOffset);
}

void WaterChecker::Update() {
    // Kept between calls so its storage can be reused; only the returned count matters here.
    static thread_local std::vector<Collider*> found;
    const Vector3 probe = transform().position() + Vector3(checkOffset.x, checkOffset.y, 0);
    isInWater = Physics::OverlapSphere(probe, 0.1f, found, layerAsWater.value) > 0;
}
