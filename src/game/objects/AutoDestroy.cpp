/*
 * Starts a game-time wait at every enable, then hides or destroys the object; one that was only
 * hidden gets a fresh wait when enabled again.
 */
#include "game/objects/AutoDestroy.h"

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

using namespace engine;

REGISTER_COMPONENT(AutoDestroy, "AutoDestroy") {
    t.Field("onlyDisactive", &AutoDestroy::onlyDisactive);
    t.Field("destroyAfterTime", &AutoDestroy::destroyAfterTime);
}

void AutoDestroy::OnEnable() { StartCoroutine(DisableCo()); }

Routine AutoDestroy::DisableCo() {
    co_await WaitForSeconds{destroyAfterTime};
    if (onlyDisactive) gameObject().SetActive(false);
    else Destroy(&gameObject());
}
