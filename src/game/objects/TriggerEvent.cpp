/*
 * Registers the trigger base class as a component with no fields.
 */
#include "game/objects/TriggerEvent.h"

#include "engine/scene/Registry.h"

REGISTER_COMPONENT(TriggerEvent, "TriggerEvent") {}
