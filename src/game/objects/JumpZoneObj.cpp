/*
 * Shows a jump zone's state through its mesh colour and an optional helper object, and answers a
 * jump with a sound and the "work" animation trigger.
 */
#include "game/objects/JumpZoneObj.h"

#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Registry.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(JumpZoneObj, "JumpZoneObj") {
    t.Field("inActiveColor", &JumpZoneObj::inActiveColor);
    t.Field("activeColor", &JumpZoneObj::activeColor);
    t.Field("slowMotion", &JumpZoneObj::slowMotion);
    t.Field("activeHelperObj", &JumpZoneObj::activeHelperObj);
    t.Field("sound", &JumpZoneObj::sound);
    t.Op("SetState", &JumpZoneObj::SetState);
    t.Op("SetStateJump", &JumpZoneObj::SetStateJump);
}

// The references must be filled before SetState, which colours through meshRenderer; a missing
// mesh or animator is tolerated.
void JumpZoneObj::Start() {
    meshRenderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    anim = Ref<Animator>(GetComponent<Animator>());
    if (GameObject* helper = activeHelperObj.get()) helper->SetActive(false);
    SetState(false);
}

void JumpZoneObj::SetState(bool active) {
    if (MeshRenderer* mesh = meshRenderer.get()) mesh->color = active ? activeColor : inActiveColor;
    // Only ever switches the helper on: going inactive restores the colour but leaves a shown
    // helper visible.
    if (GameObject* helper = activeHelperObj.get(); helper && active) helper->SetActive(true);
}

void JumpZoneObj::SetStateJump() {
    SoundManager::PlaySfx(sound);
    if (Animator* a = anim.get()) a->SetTrigger("work");
}
