/*
 * Raises the Animator flag "isWorked" and plays the sound on Action, then lowers the flag through
 * OnPlayerReborn, half a second later or when the rebirth event fires.
 */
#include "game/objects/TheSpring.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "game/level/GameManager.h"
#include "game/level/SoundManager.h"

using namespace engine;

REGISTER_COMPONENT(TheSpring, "TheSpring") {
    t.Field("pushHeight", &TheSpring::pushHeight);
    t.Field("sound", &TheSpring::sound);
    t.Op("Action", &TheSpring::Action);
    t.Op("OnPlayerReborn", &TheSpring::OnPlayerReborn);
}

namespace {
/// Seconds the pad shows it is sprung.
constexpr float kSprungTime = 0.5f;
}  // namespace

void TheSpring::Start() {
    anim = Ref<Animator>(GetComponent<Animator>());
}

// Paired with OnDisable, so the subscription lasts only while the component is enabled.
void TheSpring::OnEnable() {
    GameManager::playerRebornEvent.Add(this, &TheSpring::OnPlayerReborn);
}
void TheSpring::OnDisable() {
    GameManager::playerRebornEvent.Remove(this, &TheSpring::OnPlayerReborn);
}

void TheSpring::Action() {
    if (Animator* a = anim.get()) a->SetBool("isWorked", true);
    SoundManager::PlaySfx(sound);
    // The call goes by name: keep this string equal to the registered Op.
    Invoke("OnPlayerReborn", kSprungTime);
}

// Serves both the timer and the event; running twice just sets false again.
void TheSpring::OnPlayerReborn() {
    if (Animator* a = anim.get()) a->SetBool("isWorked", false);
}
