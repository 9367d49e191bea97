#pragma once

namespace engine {
class World;
}

namespace desktop {

/// The commands a gamepad (and the window's focus) gives the game. The app sends them to the
/// level's input relay and menu, so the game's own gates (game state, allowJump, ...) apply;
/// tests record them.
class IGameCommands {
public:
    virtual ~IGameCommands() = default;
    virtual void MoveLeft() = 0;
    virtual void MoveRight() = 0;
    virtual void MoveDown() = 0;
    /// A tap towards one side: two within half a second start running.
    virtual void MoveLeftTap() = 0;
    virtual void MoveRightTap() = 0;
    /// `fromDirection` −1 left, 1 right, 0 down: the direction that was let go.
    virtual void StopMove(int fromDirection) = 0;
    virtual void Jump() = 0;
    virtual void JumpOff() = 0;
    virtual void SlideOn() = 0;
    virtual void RangeAttack() = 0;
    virtual void UseJetpack(bool use) = 0;
    /// Pauses a running level, or resumes a paused one.
    virtual void TogglePause() = 0;
};

/// The game's side: `ControllerInput::Instance` for movement and actions, and the level's
/// `MenuManager` for pausing, reached by name through the registry (its first active component)
/// so the app does not depend on the menu's header. Calls are dropped quietly when the scene has
/// no such component (the home menu has no relay).
class LevelCommands final : public IGameCommands {
public:
    void MoveLeft() override;
    void MoveRight() override;
    void MoveDown() override;
    void MoveLeftTap() override;
    void MoveRightTap() override;
    void StopMove(int fromDirection) override;
    void Jump() override;
    void JumpOff() override;
    void SlideOn() override;
    void RangeAttack() override;
    void UseJetpack(bool use) override;
    void TogglePause() override;
};

/// Whether a level is being played: a `GameManager` in state Playing.
bool LevelIsPlaying();
/// Whether that level is paused (time stopped by the pause panel).
bool LevelIsPaused(const engine::World& world);
/// Calls `MenuManager.Pause(pause)` on the level's menu. False when the scene has none (or its
/// Pause operation does not take a bool, which is logged).
bool PauseLevel(engine::World& world, bool pause);

}  // namespace desktop
