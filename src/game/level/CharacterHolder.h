#pragma once

#include <vector>

#include "engine/scene/Component.h"

class PlayerController;

/// Holds the character templates the player can play. Created once (in the scene that carries
/// it) and kept alive across scene loads; a second holder, from loading that scene again,
/// removes itself on creation so the first one stays.
class CharacterHolder final : public engine::Component {
public:
    /// The one holder; null until the first holder is created.
    static CharacterHolder* Instance;

    /// The character templates (template objects carrying a PlayerController), each identified
    /// by its playerID. The first one is the default character.
    std::vector<engine::Ref<PlayerController>> Characters;

    /// The template object of the chosen character (GlobalValue::ChooseCharacterID): the first
    /// template when the choice is 0, whatever its playerID; otherwise the first template whose
    /// playerID matches, logging "ID" + playerID for each template looked at. Null when none
    /// matches or the list is empty.
    engine::GameObject* GetPickedCharacter() const;

    void Awake() override;
    void OnDestroy() override;
};
