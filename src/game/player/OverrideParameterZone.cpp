/*
 * Exposes the zone's settings as component fields and, on the first frame, can turn the zone's
 * object into a floor by changing its layer. The remaining values are only stored here, for the
 * player's code to read.
 */
#include "game/player/OverrideParameterZone.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Registry.h"

using namespace engine;

REGISTER_COMPONENT(OverrideParameterZone, "OverrideParameterZone") {
    t.Field("canWalkOnThis", &OverrideParameterZone::canWalkOnThis);
    t.Field("layerCanWalk", &OverrideParameterZone::layerCanWalk);
    t.Field("zone", &OverrideParameterZone::zone);
    t.Field("isOverridParameter", &OverrideParameterZone::isOverridParameter);
    t.Field("overrideParameter", &OverrideParameterZone::overrideParameter);
    t.Field("isOverrideAcceleration", &OverrideParameterZone::isOverrideAcceleration);
    t.Field("overrideAcc", &OverrideParameterZone::overrideAcc);
    t.Field("isUseAddForce", &OverrideParameterZone::isUseAddForce);
    t.Field("forceMoveSpeed", &OverrideParameterZone::forceMoveSpeed);
    // Lower bounds on vertical speed in wind, applied by PlayerController::ApplyWindFloor: at −0.2
    // a fall of −5 becomes −0.2, while the parachute value 1.2 turns it into a rise.
    t.Field("forceVertical", &OverrideParameterZone::forceVertical);
    t.Field("forceVeritcalWithParachute", &OverrideParameterZone::forceVeritcalWithParachute);
}

void OverrideParameterZone::Start() {
    if (!canWalkOnThis || layerCanWalk.empty()) return;
    const int layer = LayerMask::NameToLayer(layerCanWalk);
    // An unknown name gives a negative index, which is no valid layer, so the object stays on the
    // one it has.
    if (layer < 0) {
        Log::Error("OverrideParameterZone on '" + gameObject().name() + "': unknown layer \"" + layerCanWalk + "\"");
        return;
    }
    gameObject().layer(layer);
}
