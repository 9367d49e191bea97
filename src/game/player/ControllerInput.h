#pragma once

#include "engine/core/Event.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
}

/// The level's one input relay: the on-screen buttons and the keyboard path call it, it applies
/// the game-state gate and forwards to the current player, and rebroadcasts directional commands
/// to whoever listens (pipes).
class ControllerInput final : public engine::Component {
public:
    /// Takes the direction: (−1, 0), (1, 0), (0, −1) or (0, 0).
    using InputEvent = engine::Event<engine::Vector2>;

    static ControllerInput* Instance;
    /// Class-wide, shared by every scene: listeners remove themselves when disabled.
    static InputEvent inputEvent;

    engine::Ref<engine::GameObject> btnJetpack;
    engine::Ref<engine::GameObject> btnSlide;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool allowJump = true;
    bool allowSlide = true;

    void Jump();
    void JumpOff();
    void SlideOn();
    void MoveLeft();
    void MoveRight();
    void MoveDown();
    void StopMove(int fromDirection);
    void MoveLeftTap();
    void MoveRightTap();
    void RangeAttack();
    void MeleeAttack();
    void UseJetpack(bool use);
    void ShowController(bool show);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
