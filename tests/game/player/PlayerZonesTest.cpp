// Movement sets, override zones, wind and water.

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/physics/CharacterController.h"
#include "game/player/PlayerTestScene.h"

using namespace engine;
using player_test::PlayerScene;

namespace {

// Builds one comma-led JSON object for Load's `extra`. `fields` is pasted in raw behind a comma,
// so it must hold at least one JSON member and neither start nor end with a comma. The box is 8
// high around y 4, so it reaches from the ground's top at 0 up to 8, and spans `x` plus or minus
// half of `width`: Zone("low", 6, 4, ...) covers x 4 to 8.
std::string Zone(const std::string& id, float x, float width, const std::string& fields) {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "layer": "TriggerPlayer", "position": [)" +
           std::to_string(x) + R"(, 4, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [)" +
           std::to_string(width) + R"(, 8, 4]}, {"type": "OverrideParameterZone", )" + fields + "}]}";
}

const std::string kLowGravitySet =
    R"("isOverridParameter": true, "overrideParameter": {"moveSpeed": 2, "runSpeed": 3, "maxJumpHeight": 6, "minJumpHeight": 2, "gravity": -15})";

TEST_F(PlayerScene, AZoneWithItsOwnSetAppliesInsideAndRestoresTheLandSetOutside) {
    Load(Zone("low", 6, 4, kLowGravitySet));
    // A copy, so the later checks compare with the set as it was before the zone took effect.
    const PlayerParameter land = Player()->GroundParameter;
    // Set by hand before entering, so that the zone has a run to end.
    Player()->isRunning = true;
    Player()->transform().position(Vector3(6, 0.1f, 0));
    Step(2);
    EXPECT_TRUE(Player()->useOverrideParameter);
    EXPECT_EQ(Player()->moveSpeed, 2.0f);
    EXPECT_EQ(Player()->gravity, -15.0f);
    EXPECT_FALSE(Player()->isRunning) << "a new set stops running";
    // Well clear of the zone, which starts at x 4.
    Player()->transform().position(Vector3(-6, 0.1f, 0));
    Step(2);
    EXPECT_FALSE(Player()->useOverrideParameter);
    EXPECT_EQ(Player()->moveSpeed, land.moveSpeed);
    EXPECT_EQ(Player()->gravity, land.gravity);
    EXPECT_EQ(Player()->PlayerState, PlayerState::Ground);
}

// The zones cover x 2 to 6 and 6 to 10. Jumping from the middle of one to the middle of the other
// leaves no frame without a zone, which is the case under test.
TEST_F(PlayerScene, ChainedZonesApplyTheSecondWithoutRestoringTheFirst) {
    // Two touching zones: a push zone, then a zone with its own set. Walking from one into the
    // other keeps the push until a frame with no zone at all.
    Load(Zone("push", 4, 4, R"("isUseAddForce": true, "forceMoveSpeed": 2)") +
         Zone("low", 8, 4, kLowGravitySet));
    Player()->transform().position(Vector3(4, 0.1f, 0));
    Step(2);
    EXPECT_EQ(Player()->extraForceSpeed, 2.0f);
    Player()->transform().position(Vector3(8, 0.1f, 0));
    Step(2);
    EXPECT_TRUE(Player()->useOverrideParameter);
    // The second zone's fields name no push, so this 2 can only be left over from the first.
    EXPECT_EQ(Player()->extraForceSpeed, 2.0f) << "the first zone's push stays";
    Player()->transform().position(Vector3(-8, 0.1f, 0));
    Step(2);
    EXPECT_FALSE(Player()->useOverrideParameter);
    EXPECT_EQ(Player()->extraForceSpeed, 0.0f) << "leaving the last zone stops its push";
}

// The zone covers x 2 to 18. Starting at 4 and drifting at 2 units a second, the player is still
// far inside when the measured second ends.
TEST_F(PlayerScene, APushZoneMovesAStandingPlayerAtItsSpeed) {
    Load(Zone("push", 10, 16, R"("isUseAddForce": true, "forceMoveSpeed": 2)"));
    Player()->transform().position(Vector3(4, 0.1f, 0));
    Step(5);
    const float x0 = Player()->transform().position().x;
    Simulate(1.0);
    EXPECT_NEAR(Player()->transform().position().x - x0, 2.0f, 0.05f) << "2 units in a second, with no input";
    // Compared exactly: no key was pressed, so nothing may have touched the input-driven speed.
    EXPECT_EQ(Player()->velocity.x, 0.0f) << "the push does not show in the smoothed speed";
}

TEST_F(PlayerScene, WindHoldsUpTheFallAndTheParachuteLifts) {
    struct Case {
        const char* name;
        bool parachute;
        // Also the expected change of height, since the measurement lasts one second: -0.2 means
        // 0.2 lower, 1.2 means 1.2 higher.
        float vertical; // the zone's floor on the vertical speed
    };
    for (const Case& c : {Case{"without parachute", false, -0.2f}, Case{"with parachute", true, 1.2f}}) {
        SCOPED_TRACE(c.name);
        Load(Zone("wind", 10, 10, R"("zone": "Windy")"));
        // Mid-height in a zone from y 0 to 8. Even the lift of 1.2 for 1.5 seconds only reaches
        // about 5.8, so the player never leaves through the top.
        Player()->transform().position(Vector3(10, 4, 0));
        Step(2);
        ASSERT_EQ(Player()->PlayerState, PlayerState::Windy);
        Player()->SetParachute(c.parachute);
        // Lets the vertical speed settle first; otherwise the change of speed would be part of the
        // measured distance.
        Simulate(0.5);
        const float y0 = Player()->transform().position().y;
        Simulate(1.0);
        EXPECT_NEAR(Player()->transform().position().y - y0, c.vertical, 0.05f);
        // Leaving the zone closes the parachute.
        Player()->transform().position(Vector3(-10, 3, 0));
        Step(2);
        EXPECT_FALSE(Player()->isUsingPatachute);
        EXPECT_EQ(Player()->PlayerState, PlayerState::Ground);
    }
}

// The pool spans y 5 to 15 and the fall starts at 40. The frame limit only keeps the loop from
// running forever; the state check after it reports a player who never got wet.
TEST_F(PlayerScene, WaterCutsAFastFallSwimsByStrokesAndStopsRunning) {
    // A deep pool in the sky: the player falls into it from high above.
    Load(R"(, {"id": "water", "name": "Water", "layer": "Water", "position": [10, 10, 0],
              "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 4]}]})");
    auto* audio = dynamic_cast<RecordingAudioBackend*>(&world->audio());
    ASSERT_NE(audio, nullptr);
    Player()->transform().position(Vector3(10, 40, 0));
    Player()->isRunning = true;
    // Fall until the chest reaches the water.
    for (int i = 0; i < 300 && Player()->PlayerState != PlayerState::Water; ++i) {
        // Cleared before each frame, so after the loop the list holds only the sounds of the frame
        // that entered the water.
        audio->Clear();
        Step();
    }
    ASSERT_EQ(Player()->PlayerState, PlayerState::Water);
    // With the land gravity of 35, a fall of a single unit already gives about 8 units a second,
    // so the limit cannot be met without the cut.
    EXPECT_GE(Player()->velocity.y, -3.0f) << "a plunge is slowed to 3 units a second";
    EXPECT_FALSE(Player()->isRunning);
    int swims = 0;
    for (const AudioEvent& e : audio->events()) swims += e.clip == "swim";
    EXPECT_EQ(swims, 1) << "one swim sound on entry";
    EXPECT_EQ(Player()->gravity, Player()->WaterZoneParameter.gravity);

    // Each stroke lifts by about the water set's hop height; strokes never run out.
    Simulate(1.0);
    for (int stroke = 0; stroke < 3; ++stroke) {
        const float y0 = Player()->transform().position().y;
        Player()->Jump(-1);
        // The speed itself is checked, not the gain as for a jump on land: a stroke replaces
        // whatever vertical speed the player had.
        EXPECT_NEAR(Player()->velocity.y, std::sqrt(-2 * Player()->gravity * Player()->minJumpHeight), 1e-3);
        float peak = y0;
        // The rise is v²/2g, and with v = sqrt(2gh) that is h again, here minJumpHeight. The
        // frames must outlast the apex, or the peak would be read too early.
        for (int i = 0; i < 90; ++i) {
            Step();
            peak = std::max(peak, Player()->transform().position().y);
        }
        EXPECT_NEAR(peak - y0, Player()->minJumpHeight, 0.15f);
    }
}

TEST_F(PlayerScene, BreathBubblesComeOnlyUnderWater) {
    Load(R"(, {"id": "water", "name": "Water", "layer": "Water", "position": [10, 5, 0],
              "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 4]}]})");
    auto bubbles = [&] {
        int n = 0;
        world->ForEachComponent(false, [&](Component& c) {
            // The walk visits components, not objects. Counting only an object's Transform makes
            // each bubble count once, however many components it has.
            n += &c == &c.transform() && c.gameObject().name() == "Breath Bubble(Clone)";
            return true;
        });
        return n;
    };
    // Longer than the 3.1 seconds or so within which a bubble must come under water, so none here
    // is not just a matter of waiting too little.
    Simulate(3.5);
    EXPECT_EQ(bubbles(), 0) << "none on land";
    Player()->transform().position(Vector3(10, 3, 0));
    // Changed before the frame that enters the water, so the set is already weightless when it is
    // applied.
    Player()->WaterZoneParameter.gravity = 0; // float in place
    Step();
    // Without gravity nothing would slow a leftover speed, and the player could drift out of the
    // pool during the wait.
    Player()->velocity = Vector2(0, 0);
    ASSERT_EQ(Player()->PlayerState, PlayerState::Water);
    Simulate(0.9);
    EXPECT_EQ(bubbles(), 0) << "the first bubble waits at least breathBubbleMin";
    Simulate(2.2);
    EXPECT_GE(bubbles(), 1) << "and at most breathBubbleMax";
}

} // namespace
