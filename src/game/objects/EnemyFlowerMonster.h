#pragma once

#include "engine/scene/Component.h"

/// The flower monster that rides a path and bites. Only its presence matters so far: a player
/// hurt by it disappears. Its path ride and bite cycle come with the other enemies.
class EnemyFlowerMonster final : public engine::Component {};
