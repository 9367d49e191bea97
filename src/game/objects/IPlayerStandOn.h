#pragma once

/// Anything that reacts to the player standing on it, called every frame the player stands on it.
class IPlayerStandOn {
public:
    virtual ~IPlayerStandOn() = default;
    virtual void OnPlayerStandOn() = 0;
};
