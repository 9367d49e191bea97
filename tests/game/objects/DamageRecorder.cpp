/*
 * Appends each hit to a list for tests to read, storing the instigator as an id, or a default id
 * when it is null.
 */
#include "game/objects/DamageRecorder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

using objects_test::DamageRecorder;

REGISTER_COMPONENT(DamageRecorder, "DamageRecorder") {}

void DamageRecorder::TakeDamage(int damage, engine::Vector2 force, engine::GameObject* instigator,
                                engine::Vector3 hitPoint) {
    hits.push_back({damage, force, instigator ? instigator->id() : engine::ObjectId{}, hitPoint});
}
