#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
class MeshRenderer;
}  // namespace engine

/// A trigger volume that shows where to jump: the player inside it may jump once in mid-air.
/// It lights up while the player is inside, may slow the whole game to a tenth while it is
/// (the player drives that), shows a hint object the first time, and plays its sound and the
/// animation trigger "work" when the player jumps out of it.
class JumpZoneObj final : public engine::Component {
public:
    /// The zone's colour while the player is outside.
    engine::Color inActiveColor{0, 0, 0, 0};
    /// Its colour while the player is inside.
    engine::Color activeColor{0, 0, 0, 0};
    /// The player's entry slows time to 0.1 (read by the player).
    bool slowMotion = false;
    /// A hint shown the first time the player enters; it stays shown afterwards. Optional.
    engine::Ref<engine::GameObject> activeHelperObj;
    /// Played when the player jumps out of the zone.
    const engine::AudioClip* sound = nullptr;
    /// Found on the first frame; either may be absent.
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::Animator> anim;

    /// The player is inside (true) or outside (false).
    void SetState(bool active);
    /// The player jumped out of the zone.
    void SetStateJump();

    void Start() override;
};
