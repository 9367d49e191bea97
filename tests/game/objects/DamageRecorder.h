#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/objects/ICanTakeDamage.h"

namespace objects_test {

/// A test target: records every hit it takes, and does nothing else.
class DamageRecorder final : public engine::Component, public ICanTakeDamage {
public:
    struct Hit {
        int damage;
        engine::Vector2 force;
        engine::ObjectId instigator;
        engine::Vector3 hitPoint;
    };
    std::vector<Hit> hits;

    void TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                    engine::Vector3 hitPoint) override;
};

}  // namespace objects_test
