/*
 * Registers the component by name, with no fields or operations.
 */
#include "game/objects/EnemyFlowerMonster.h"

#include "engine/scene/Registry.h"

REGISTER_COMPONENT(EnemyFlowerMonster, "EnemyFlowerMonster") {}
