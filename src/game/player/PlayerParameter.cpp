/*
 * Makes the movement set's five numbers and the four environment modes known to the engine's
 * registry by name; the enum is registered by initialising a static constant, so nothing has to
 * call it.
 */
#include "game/player/PlayerParameter.h"

REGISTER_STRUCT(PlayerParameter, "PlayerParameter") {
    t.Field("moveSpeed", &PlayerParameter::moveSpeed);
    t.Field("runSpeed", &PlayerParameter::runSpeed);
    t.Field("maxJumpHeight", &PlayerParameter::maxJumpHeight);
    t.Field("minJumpHeight", &PlayerParameter::minJumpHeight);
    t.Field("gravity", &PlayerParameter::gravity);
}

[[maybe_unused]] static const bool kPlayerStateRegistered = engine::Registry::RegisterEnum<PlayerState>(
    "PlayerState", {{"Ground", PlayerState::Ground},
                    {"Water", PlayerState::Water},
                    {"Jetpack", PlayerState::Jetpack},
                    {"Windy", PlayerState::Windy}});
