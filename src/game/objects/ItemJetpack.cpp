/*
 * Hands the jetpack to the current level's player on the first contact, after the optional effect
 * and the sound, and then hides the item.
 */
#include "game/objects/ItemJetpack.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"
#include "game/player/PlayerController.h"

using namespace engine;

REGISTER_COMPONENT(ItemJetpack, "ItemJetpack") {
    t.Base<TriggerEvent>("TriggerEvent");
    t.Field("collectedFX", &ItemJetpack::collectedFX);
    t.Field("sound", &ItemJetpack::sound);
}

void ItemJetpack::OnContactPlayer() {
    if (isUsed) return;
    isUsed = true;
    if (GameObject* fx = collectedFX.get()) Instantiate(*fx, transform().position(), Quaternion::identity());
    SoundManager::PlaySfx(sound);
    // The player is reached through the GameManager; when either is absent, the item is still
    // marked used and hidden.
    if (PlayerController* player = GameManager::Instance ? GameManager::Instance->Player() : nullptr) {
        player->ActiveJetpack(true);
    }
    gameObject().SetActive(false);
}
