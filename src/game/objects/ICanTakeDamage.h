#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

/// Anything that can be hit: the player, enemies, blocks, projectiles, swinging obstacles. Any
/// hit is decisive: no receiver reads the amount or the force. Components implement it next to
/// engine::Component; find it with GetComponent<ICanTakeDamage>().
class ICanTakeDamage {
public:
    virtual ~ICanTakeDamage() = default;
    virtual void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                            engine::Vector3 hitPoint) = 0;
};
