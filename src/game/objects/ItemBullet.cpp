/*
 * Adds the amount to the global bullet count on the first contact, then spawns the optional
 * effect, plays the sound and destroys the object.
 */
#include "game/objects/ItemBullet.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(ItemBullet, "ItemBullet") {
    t.Base<TriggerEvent>("TriggerEvent");
    t.Field("amount", &ItemBullet::amount);
    t.Field("collectedFX", &ItemBullet::collectedFX);
    t.Field("sound", &ItemBullet::sound);
}

void ItemBullet::OnContactPlayer() {
    if (isUsed) return;
    // Set before the rest, so a repeated contact cannot add the bullets twice.
    isUsed = true;
    GlobalValue::Bullets(GlobalValue::Bullets() + amount);
    if (GameObject* fx = collectedFX.get()) Instantiate(*fx, transform().position(), Quaternion::identity());
    SoundManager::PlaySfx(sound);
    Destroy(&gameObject());
}
