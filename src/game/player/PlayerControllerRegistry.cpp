// The player's settings fields and operations, as scene data and UI bindings name them.

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "game/player/PlayerController.h"

using engine::Registry;

// Binds text names to the player's members, so that data can set fields and call operations by
// name. One table joins field names to member pointers, another does the same for methods, and the
// climbing enum gets names for its values. The strings are independent of the C++ identifiers:
// renaming a member leaves bindings intact, while changing a string cuts off data that uses the
// old one.
[[maybe_unused]] static const bool kClimbingStateRegistered = Registry::RegisterEnum<PlayerController::ClimbingState>(
    "ClimbingState", {{"None", PlayerController::ClimbingState::None},
                      {"ClimbingLedge", PlayerController::ClimbingState::ClimbingLedge}});

// Run-time state such as velocity, isGrounded and isDead is left out, so data cannot set it
// through this table.
REGISTER_COMPONENT(PlayerController, "PlayerController") {
    using P = PlayerController;
    t.Field("playerID", &P::playerID);
    t.Field("gravity", &P::gravity);
    t.Field("trailFX", &P::trailFX);
    t.Field("slidingTime", &P::slidingTime);
    t.Field("slidingCapsultHeight", &P::slidingCapsultHeight);
    // Also the mask of SetCheckPoint's downward ray: ground on a layer missing here cannot move
    // the respawn point.
    t.Field("layerAsGround", &P::layerAsGround);
    t.Field("layerAsWall", &P::layerAsWall);
    t.Field("layerCheckHitHead", &P::layerCheckHitHead);
    t.Field("wallSlidingSpeed", &P::wallSlidingSpeed);
    t.Field("wallStickTime", &P::wallStickTime);
    t.Field("wallSlidingJumpForce", &P::wallSlidingJumpForce);
    t.Field("breathBubbleFX", &P::breathBubbleFX);
    t.Field("bubbleTrailFX", &P::bubbleTrailFX);
    t.Field("breathBubbleMin", &P::breathBubbleMin);
    t.Field("breathBubbleMax", &P::breathBubbleMax);
    t.Field("waterSwimSounds", &P::waterSwimSounds);
    t.Field("waterSwimSoundVolume", &P::waterSwimSoundVolume);
    t.Field("accelerationTimeAirborne", &P::accelerationTimeAirborne);
    t.Field("accelerationTimeGroundedRun", &P::accelerationTimeGroundedRun);
    t.Field("accelerationTimeGroundedSliding", &P::accelerationTimeGroundedSliding);
    t.Field("soundFootStep", &P::soundFootStep);
    t.Field("soundFootStepVolume", &P::soundFootStepVolume);
    t.Field("soundJump", &P::soundJump);
    // HitAndDie plays this and then calls Die, which plays soundDie, so a hit starts both; a
    // "Deadzone" trigger calls Die directly and plays soundDie alone.
    t.Field("soundHit", &P::soundHit);
    t.Field("soundDie", &P::soundDie);
    t.Field("soundSlide", &P::soundSlide);
    // The land and water sets are data; the third, overrideZoneParameter, is absent because zones
    // supply it during play through SetOverrideParameter.
    t.Field("GroundParameter", &P::GroundParameter);
    t.Field("WaterZoneParameter", &P::WaterZoneParameter);
    t.Field("pushPower", &P::pushPower);
    t.Field("layersCanGrab", &P::layersCanGrab);
    t.Field("climbOffsetPos", &P::climbOffsetPos);
    t.Field("climbingLedgeTime", &P::climbingLedgeTime);
    t.Field("verticalChecker", &P::verticalChecker);
    t.Field("verticalCheckDistance", &P::verticalCheckDistance);
    t.Field("climbLCOffsetPos", &P::climbLCOffsetPos);
    t.Field("climbingLBObjTime", &P::climbingLBObjTime);
    t.Field("jetForce", &P::jetForce);
    t.Field("jetpackDrainTimeOut", &P::jetpackDrainTimeOut);
    t.Field("jetpackObj", &P::jetpackObj);
    t.Field("jetpackSound", &P::jetpackSound);
    t.Field("jetpackSoundVolume", &P::jetpackSoundVolume);
    t.Field("jetpackEmission", &P::jetpackEmission);
    t.Field("jetpackReleaseObj", &P::jetpackReleaseObj);
    t.Field("rotateAxis", &P::rotateAxis);
    t.Field("speed", &P::speed);
    t.Field("releaseForce", &P::releaseForce);
    t.Field("ropeCheckRadius", &P::ropeCheckRadius);
    t.Field("grabOffset", &P::grabOffset);
    t.Field("soundGrap", &P::soundGrap);
    t.Field("soundRopeJump", &P::soundRopeJump);
    t.Field("layerAsRope", &P::layerAsRope);
    t.Field("movingPipeSpeed", &P::movingPipeSpeed);
    t.Field("layerTopPipe", &P::layerTopPipe);
    t.Field("hangingOffset", &P::hangingOffset);
    t.Field("hangingMoveSpeed", &P::hangingMoveSpeed);

    // The argument selects the kind of jump: -1 is the player's own, with sound, while 0.5 is a
    // silent hop half a unit high.
    t.Op("Jump", &P::Jump);
    t.Op("JumpOff", &P::JumpOff);
    t.Op("SlideOn", &P::SlideOn);
    t.Op("SlideOff", &P::SlideOff);
    // Assigns instead of accumulating: 2 followed by 3 leaves 3. Zones with a push write the same
    // field.
    t.Op("AddHorizontalForce", &P::AddHorizontalForce);
    t.Op("animSetSpeed", &P::animSetSpeed);
    t.Op("FootStep", &P::FootStep);
    t.Op("MoveUp", &P::MoveUp);
    t.Op("MoveLeft", &P::MoveLeft);
    t.Op("MoveRight", &P::MoveRight);
    t.Op("MoveDown", &P::MoveDown);
    // Needs the released side, -1 or 1; passing 0 would leave any horizontal movement going.
    t.Op("StopMove", &P::StopMove);
    t.Op("MoveLeftTap", &P::MoveLeftTap);
    t.Op("MoveRightTap", &P::MoveRightTap);
    t.Op("SetupParameter", &P::SetupParameter);
    t.Op("UseJetpack", &P::UseJetpack);
    t.Op("RangeAttack", &P::RangeAttack);
    t.Op("MeleeAttack", &P::MeleeAttack);
    t.Op("HitAndDie", &P::HitAndDie);
    // The bool hides the player's object when true. Once dead, further calls do nothing.
    t.Op("Die", &P::Die);
}
