/*
 * Resolves the stored character choice to a template object that GameManager copies at level start
 * and at a respawn. The choice is read on each call, so a change takes effect at the next spawn.
 */
#include "game/level/CharacterHolder.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/level/GlobalValue.h"
#include "game/player/PlayerController.h"

using namespace engine;

REGISTER_COMPONENT(CharacterHolder, "CharacterHolder") {
    t.Field("Characters", &CharacterHolder::Characters);
}

CharacterHolder* CharacterHolder::Instance = nullptr;

void CharacterHolder::Awake() {
    if (Instance && Instance != this) {
        // The scene that holds the holder was loaded again: the first holder stays.
        Destroy(&gameObject());
        // Leaving here keeps the duplicate from replacing Instance or being marked to outlive the
        // scene.
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void CharacterHolder::OnDestroy() {
    // A destroyed duplicate gets here too; the check keeps it from clearing the surviving holder's
    // pointer.
    if (Instance == this) Instance = nullptr;
}

GameObject* CharacterHolder::GetPickedCharacter() const {
    const int id = GlobalValue::ChooseCharacterID();
    if (id == 0) {
        if (Characters.empty() || !Characters[0]) {
            Log::Warning("CharacterHolder on '" + gameObject().name() +
                         "': no character template at Characters[0]");
            return nullptr;
        }
        return &Characters[0]->gameObject();
    }
    // With playerIDs 3, 5, 5 and choice 5, this logs ID3 and ID5, then returns the second entry.
    for (const Ref<PlayerController>& character : Characters) {
        PlayerController* templatePlayer = character.get();
        if (!templatePlayer) continue;
        Log::Info("ID" + std::to_string(templatePlayer->playerID));
        if (templatePlayer->playerID == id) return &templatePlayer->gameObject();
    }
    // Unlike the empty default slot, a missing match isn't logged here; GameManager logs it with
    // the ID.
    return nullptr;
}
