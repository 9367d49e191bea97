// Steps of the player's loop that belong to modes and level objects not in the game yet. Each
// is called from the exact place in the loop where its mode acts; until the mode exists, it
// does nothing (and changes no state), so the loop runs as it will with the mode switched off.
//
//   RopeSwingStep, RopeSearch, GrabRope, ReleaseRope      ropes
//   CheckStillUnderTopPipe, CheckGrabTopPipe               hanging pipes
//   JetpackThrustStep, JetpackEffectsStep, UseJetpack      the jetpack
//   CheckWallSlide, WallJump, CheckLowLedge, CheckLedge    wall slide and ledges
//   Ride                                                   riding moving platforms
//   ActiveJetpack                                          the jetpack

#include "game/player/PlayerController.h"

void PlayerController::RopeSwingStep() {}
void PlayerController::RopeSearch() {}
void PlayerController::GrabRope() {}
void PlayerController::ReleaseRope() {}
void PlayerController::CheckStillUnderTopPipe() {}
void PlayerController::CheckGrabTopPipe() {}
void PlayerController::JetpackThrustStep() {}
void PlayerController::JetpackEffectsStep() {}
void PlayerController::UseJetpack(bool) {}
void PlayerController::CheckWallSlide() {}
void PlayerController::WallJump() {}
bool PlayerController::CheckLowLedge() { return false; }
void PlayerController::CheckLedge() {}
void PlayerController::Ride(engine::GameObject*) {}
void PlayerController::ActiveJetpack(bool) {}
