/*
 * Keeps a star's object, its saved record and its menu slot in step. Start removes a star already
 * on record, while a pick-up writes the record; both paths light the slot and destroy the object.
 */
#include "game/objects/ItemStar.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/level/SoundManager.h"
#include "game/menus/MenuManager.h"

using namespace engine;

REGISTER_COMPONENT(ItemStar, "ItemStar") {
    t.Base<TriggerEvent>("TriggerEvent");
    t.Field("ID", &ItemStar::ID);
    t.Field("sound", &ItemStar::sound);
    t.Field("collectedFX", &ItemStar::collectedFX);
    t.Op("CheckCollected", &ItemStar::CheckCollected);
}

namespace {
/// GlobalValue.levelPlaying of a scene that is not a numbered level.
constexpr int kNoLevel = -1;
}  // namespace

void ItemStar::Start() {
    CheckCollected();
}

void ItemStar::CheckCollected() {
    // The record is looked up by star ID together with level number, so star 2 of one level says
    // nothing about star 2 of another.
    if (!GlobalValue::IsScrollLevelAte(ID, GlobalValue::levelPlaying)) return;
    LightMenuSlot();
    Destroy(&gameObject());
}

void ItemStar::OnContactPlayer() {
    if (isCollected) return;
    isCollected = true;
    // Skipped at -1, so no record is written under a number that is no level.
    if (GlobalValue::levelPlaying != kNoLevel) GlobalValue::SetScrollLevelAte(ID, GlobalValue::levelPlaying);
    SoundManager::PlaySfx(sound);
    if (GameObject* fx = collectedFX.get()) Instantiate(*fx, transform().position(), Quaternion::identity());
    LightMenuSlot();
    Destroy(&gameObject());
}

void ItemStar::LightMenuSlot() {
    if (MenuManager* menu = MenuManager::Instance) menu->CollectStar(ID);
}
