#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
}  // namespace engine

/// A bounce pad: the player that lands on it jumps pushHeight units high. The pad shows it is
/// sprung (animation bool "isWorked") for half a second, and is back at rest when the player is
/// reborn.
class TheSpring final : public engine::Component {
public:
    /// Bounce height, units (read by the player when it lands here).
    float pushHeight = 5;
    const engine::AudioClip* sound = nullptr;
    /// Found on the first frame; may be absent.
    engine::Ref<engine::Animator> anim;

    /// The bounce: sprung, the sound, and back at rest 0.5 s of game time later.
    void Action();
    /// Back at rest.
    void OnPlayerReborn();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
