/*
 * Raises the saved life count on the first contact, the same count the revive offer spends from,
 * then gives effect and sound and destroys the object.
 */
#include "game/objects/ItemHeart.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(ItemHeart, "ItemHeart") {
    t.Base<TriggerEvent>("TriggerEvent");
    t.Field("amount", &ItemHeart::amount);
    t.Field("collectedFX", &ItemHeart::collectedFX);
    t.Field("sound", &ItemHeart::sound);
}

void ItemHeart::OnContactPlayer() {
    if (isUsed) return;
    // Marked first, so that repeated contacts grant the lives once.
    isUsed = true;
    GlobalValue::SavedLive(GlobalValue::SavedLive() + amount);
    if (GameObject* fx = collectedFX.get()) Instantiate(*fx, transform().position(), Quaternion::identity());
    SoundManager::PlaySfx(sound);
    Destroy(&gameObject());
}
