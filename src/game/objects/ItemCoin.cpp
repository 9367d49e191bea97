/*
 * Credits the coins on the first contact, then spawns the optional effect at the item's position,
 * plays the sound and destroys the object.
 */
#include "game/objects/ItemCoin.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(ItemCoin, "ItemCoin") {
    t.Base<TriggerEvent>("TriggerEvent");
    t.Field("amount", &ItemCoin::amount);
    t.Field("collectedFX", &ItemCoin::collectedFX);
    t.Field("sound", &ItemCoin::sound);
}

void ItemCoin::OnContactPlayer() {
    if (isUsed) return;
    // Guards the total against further contacts: amount = 1 adds 1, however many follow.
    isUsed = true;
    GlobalValue::SavedCoins(GlobalValue::SavedCoins() + amount);
    if (GameObject* fx = collectedFX.get()) Instantiate(*fx, transform().position(), Quaternion::identity());
    SoundManager::PlaySfx(sound);
    Destroy(&gameObject());
}
