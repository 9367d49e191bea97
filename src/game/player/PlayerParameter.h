#pragma once

#include "engine/scene/Registry.h"

/// One movement set of the player: walking and running speed, jump heights (world units) and
/// gravity (units/s², negative). Which set is active depends on land, water and zones.
struct PlayerParameter {
    float moveSpeed = 5;
    float runSpeed = 6;
    float maxJumpHeight = 3;
    float minJumpHeight = 1;
    float gravity = -35;
};
BRAMBLEO_SETTINGS_STRUCT(PlayerParameter);

/// The player's environment mode.
enum class PlayerState { Ground = 0, Water = 1, Jetpack = 2, Windy = 3 };
