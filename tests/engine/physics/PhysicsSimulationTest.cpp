/*
 * Runs a PhysicsWorld in fixed time steps and checks how bodies fall, land, change type and pass
 * through triggers, with expected values worked out by hand. Each test builds its own world,
 * places bodies through the shared helpers, steps, then reads positions, velocities and events
 * back. Events describe the latest step, so tests that need a history collect them after each
 * Step. The trigger tests share a fixture with one trigger and one movable visitor, and compare
 * whole runs as lists of text lines, which pins the order of events as well as their content.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using physics_test::AddBody;
using physics_test::AddStaticBox;
using physics_test::kGravity;
using physics_test::Near;
using physics_test::PositionOf;

constexpr float kStep = 0.02f;

/// Writes one step's trigger events as "Enter 1/2" lines (trigger body userData / other body
/// userData), so a whole run reads as a list.
struct TriggerRecorder {
    std::vector<std::string> lines;
    // Call this once after each Step whose events matter, because the world's list covers that
    // step alone. Lines pile up across calls, and a step without events adds none.
    void Record(int step, const PhysicsWorld& world) {
        for (const TriggerEvent& e : world.TriggerEvents()) {
            const char* phase = e.phase == TriggerPhase::Enter  ? "Enter"
                                : e.phase == TriggerPhase::Stay ? "Stay"
                                                                : "Exit";
            lines.push_back(std::to_string(step) + " " + phase + " " +
                            std::to_string(e.trigger.bodyUserData) + "/" +
                            std::to_string(e.other.bodyUserData));
        }
    }
};

TEST(PhysicsSimulation, DynamicBodiesFallAndComeToRestOnTheFloor) {
    // A floor 4 wide and 1 thick with its top at y = 0.5; each body dropped from y = 3 rests with
    // its lowest point on that top.
    struct Row {
        const char* reason;
        ShapeDesc shape;
        bool freezeRotation;
        // Height of the body origin, not of the shape. For the last row the shape's centre is 0.2
        // above the origin and its half height is 0.3, so its bottom is 0.1 below the origin and
        // the origin rests at 0.5 + 0.1 = 0.6.
        float restY;
    };
    const Row rows[] = {
        {"unit box: centre half its size above the floor", ShapeDesc::Box({}, {1, 1, 1}), false, 1.0f},
        {"sphere of radius 0.3", ShapeDesc::Sphere({}, 0.3f), false, 0.8f},
        {"upright capsule 1 tall, kept upright", ShapeDesc::Capsule({}, 0.25f, 1.0f, 1), true, 1.0f},
        {"box whose shape sits 0.2 above the body origin", ShapeDesc::Box({0, 0.2f, 0}, {1, 0.6f, 1}), false,
         0.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsWorld world;
        const BodyId floor = AddStaticBox(world, {0, 0, 0}, {4, 1, 4}, Quaternion::identity(), 0, 1);
        BodyDesc desc;
        desc.type = BodyType::Dynamic;
        desc.position = {0, 3, 0};
        desc.shapes = {row.shape};
        // A capsule balanced on its round end could tip over and settle at 0.5 + 0.25 = 0.75
        // instead of 1.0.
        desc.freezeRotation = row.freezeRotation;
        desc.userData = 2;
        const BodyId body = world.CreateBody(desc);
        std::vector<CollisionEvent> enters;
        // 150 steps are 3 seconds. The longest fall, 2.4 units, takes about 0.7 seconds, so over
        // two seconds remain in which a resting body could wrongly report a second landing.
        for (int i = 0; i < 150; ++i) {
            world.Step(kStep);
            for (const CollisionEvent& e : world.CollisionEvents()) enters.push_back(e);
        }
        EXPECT_NEAR(PositionOf(world, body).y, row.restY, 0.01f);
        EXPECT_NEAR(world.Velocity(body).y, 0.0f, 0.05f);
        ASSERT_EQ(enters.size(), 1u) << "one landing, no repeats while resting";
        EXPECT_EQ(enters[0].body.body, body);
        EXPECT_EQ(enters[0].other.body, floor);
        EXPECT_EQ(enters[0].other.bodyUserData, 1u);
        // The normal points from the other body toward the reporting one, so a floor below gives
        // +y.
        EXPECT_TRUE(Near(enters[0].normal, {0, 1, 0}, 0.01f));
        EXPECT_NEAR(enters[0].point.y, 0.5f, 0.02f);
        // It met the floor after falling (3 − restY): about sqrt(2 g h), within a step of gravity.
        const float impact = std::sqrt(2.0f * -kGravity * (3.0f - row.restY));
        // For a rest height of 1.0 the fall is 2 units and the impact speed about 6.26. The
        // tolerance is one and a half steps of gravity, about 0.29, since contact falls somewhere
        // within a step.
        EXPECT_NEAR(enters[0].relativeVelocity.y, -impact, -kGravity * kStep * 1.5f);
    }
}

TEST(PhysicsSimulation, KinematicBodySwitchedToDynamicStartsFallingFromRest) {
    PhysicsWorld world;
    BodyDesc desc;
    desc.type = BodyType::Kinematic;
    desc.position = {0, 5, 0};
    desc.shapes = {ShapeDesc::Box({}, {1, 1, 1})};
    const BodyId body = world.CreateBody(desc);
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    EXPECT_TRUE(Near(PositionOf(world, body), {0, 5, 0}, 0.0f)) << "kinematic bodies ignore gravity";

    ASSERT_TRUE(world.SetType(body, BodyType::Dynamic));
    const int n = 10;
    for (int i = 0; i < n; ++i) world.Step(kStep);
    // Each step adds g dt to the velocity, then moves by it: after n steps the drop is
    // g dt² n (n + 1) / 2.
    const float drop = -kGravity * kStep * kStep * n * (n + 1) / 2.0f;
    EXPECT_NEAR(PositionOf(world, body).y, 5.0f - drop, 1e-4f);
    EXPECT_NEAR(world.Velocity(body).y, kGravity * kStep * n, 1e-4f);

    ASSERT_TRUE(world.SetType(body, BodyType::Static));
    // Read after the switch to Static, so the check covers the steps that follow. The body was
    // moving at about -1.96 when it was switched, and that velocity must be gone too.
    const float heldAt = PositionOf(world, body).y;
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    EXPECT_EQ(PositionOf(world, body).y, heldAt);
    EXPECT_TRUE(Near(world.Velocity(body), {}, 0.0f));
}

TEST(PhysicsSimulation, DisabledAndNoGravityBodiesStayPut) {
    PhysicsWorld world;
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.position = {0, 5, 0};
    desc.shapes = {ShapeDesc::Sphere({}, 0.5f)};
    desc.enabled = false;
    const BodyId disabled = world.CreateBody(desc);
    // The same description is reused, so enabled has to be set back; the type and the sphere shape
    // carry over to the second body.
    desc.enabled = true;
    desc.useGravity = false;
    desc.position = {3, 5, 0};
    desc.velocity = {1, 0, 0};
    desc.drag = 1.0f;
    const BodyId floating = world.CreateBody(desc);
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    EXPECT_TRUE(Near(PositionOf(world, disabled), {0, 5, 0}, 0.0f));
    // Drag divides the velocity by (1 + drag dt) every step.
    EXPECT_NEAR(world.Velocity(floating).x, std::pow(1.0f / (1.0f + kStep), 10.0f), 1e-5f);
    EXPECT_NEAR(PositionOf(world, floating).y, 5.0f, 1e-6f);

    // Enabled again, it falls from where it was.
    world.SetEnabled(disabled, true);
    world.Step(kStep);
    // One step from rest drops it 9.81 * 0.0004 = 0.0039. A larger drop would mean that velocity
    // had built up during the ten disabled steps.
    EXPECT_NEAR(PositionOf(world, disabled).y, 5.0f + kGravity * kStep * kStep, 1e-5f);
}

/// A static trigger box 2 wide at the origin (userData 1) and a kinematic sphere of radius 0.5
/// (userData 2) that the test carries along x.
class PhysicsTriggers : public ::testing::Test {
protected:
    void SetUp() override {
        trigger_ =
            AddBody(world_, BodyType::Static, {0, 0, 0}, ShapeDesc::Box({}, {2, 2, 2}, true, 10), 0, 1);
        // Starts clear of the trigger: the sphere reaches x = -2.75 and the box begins at x = -1.
        // The shape values 10 and 20 differ from the body values 1 and 2, so a test can tell which
        // of the two an event carries.
        visitor_ = AddBody(world_, BodyType::Kinematic, {-3.25f, 0, 0},
                           ShapeDesc::Sphere({}, 0.5f, false, 20), 0, 2);
    }
    // Only places the body; the overlap shows up in the events of the next Step.
    void MoveVisitor(float x) { world_.SetTransform(visitor_, {x, 0, 0}, Quaternion::identity()); }

    PhysicsWorld world_;
    BodyId trigger_, visitor_;
    TriggerRecorder recorder_;
};

TEST_F(PhysicsTriggers, AVisitorCrossingATriggerReportsEnterStayExitInOrder) {
    // The sphere overlaps the box while |x| < 1.5: at x = −1.25 ... 1.25, steps 4 to 9.
    for (int step = 0; step <= 12; ++step) {
        // Step 3 puts the centre at -1.75 and step 4 at -1.25, so no position lands exactly on the
        // 1.5 limit, where the outcome would hang on rounding.
        MoveVisitor(-3.25f + 0.5f * static_cast<float>(step));
        world_.Step(kStep);
        recorder_.Record(step, world_);
    }
    const std::vector<std::string> expected = {"4 Enter 1/2", "5 Stay 1/2", "6 Stay 1/2", "7 Stay 1/2",
                                               "8 Stay 1/2",  "9 Stay 1/2", "10 Exit 1/2"};
    EXPECT_EQ(recorder_.lines, expected);
}

TEST_F(PhysicsTriggers, OverlapIsExactNotJustBounds) {
    // Diagonally off the box's corner (1, 1): the sphere's bounds overlap the box's, the sphere
    // does not (its centre is 0.53 from the corner).
    world_.SetTransform(visitor_, {1.375f, 1.375f, 0}, Quaternion::identity());
    world_.Step(kStep);
    EXPECT_TRUE(world_.TriggerEvents().empty());
    // Now the centre is 0.3 * sqrt(2) = 0.42 from the corner, less than the radius of 0.5.
    world_.SetTransform(visitor_, {1.3f, 1.3f, 0}, Quaternion::identity());
    world_.Step(kStep);
    ASSERT_EQ(world_.TriggerEvents().size(), 1u);
    EXPECT_EQ(world_.TriggerEvents()[0].phase, TriggerPhase::Enter);
    EXPECT_EQ(world_.TriggerEvents()[0].trigger.shapeUserData, 10u);
    EXPECT_EQ(world_.TriggerEvents()[0].other.shapeUserData, 20u);
}

TEST_F(PhysicsTriggers, DestroyedOrDisabledWhileInsideReportsExitAtTheNextStep) {
    MoveVisitor(0.0f);
    world_.Step(kStep);
    recorder_.Record(0, world_);
    world_.SetEnabled(visitor_, false);
    world_.Step(kStep);
    recorder_.Record(1, world_);
    // Disabling ended the overlap, so coming back in the same place counts as a new Enter, not a
    // Stay.
    world_.SetEnabled(visitor_, true);
    world_.Step(kStep);
    recorder_.Record(2, world_);
    // The Exit must still carry the destroyed trigger's userData. The extra step after it shows
    // that the Exit is reported once.
    world_.DestroyBody(trigger_);
    world_.Step(kStep);
    recorder_.Record(3, world_);
    world_.Step(kStep);
    recorder_.Record(4, world_);
    const std::vector<std::string> expected = {"0 Enter 1/2", "1 Exit 1/2", "2 Enter 1/2", "3 Exit 1/2"};
    EXPECT_EQ(recorder_.lines, expected);
}

TEST_F(PhysicsTriggers, StaticBodiesNeverReportButEveryMovingKindDoes) {
    // Parks the fixture's visitor far above the trigger so that it adds no lines of its own.
    world_.SetTransform(visitor_, {0, 10, 0}, Quaternion::identity());
    // A static body inside the trigger: two static shapes never report.
    AddStaticBox(world_, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::identity(), 0, 3);
    // A dynamic body falling through it (with no floor) and a character capsule moved into it.
    BodyDesc falling;
    falling.type = BodyType::Dynamic;
    // The sphere's bottom is at 0.8, already below the trigger's top at 1, so the first step
    // reports it.
    falling.position = {0.5f, 1.3f, 0};
    falling.shapes = {ShapeDesc::Sphere({}, 0.5f)};
    falling.userData = 4;
    world_.CreateBody(falling);
    CapsuleDesc capsule;
    capsule.position = {-5, 0, 0};
    capsule.userData = 5;
    const BodyId character = world_.CreateCapsuleCharacter(capsule);
    std::vector<CapsuleContact> contacts;
    // The capsule is moved before the step, ending at x = -0.5 inside the trigger, which does not
    // block it.
    world_.MoveCapsule(character, {4.5f, 0, 0}, contacts);
    world_.Step(kStep);
    recorder_.Record(0, world_);
    const std::vector<std::string> expected = {"0 Enter 1/4", "0 Enter 1/5"};
    EXPECT_EQ(recorder_.lines, expected);
}

TEST_F(PhysicsTriggers, EventsComeInCreationOrder) {
    // Created after the visitor, so creation order is 1, 2, 3, 4. Events are ordered by trigger
    // first and by other body second, and the two static triggers do not report each other.
    // Destroying this one keeps its Exit lines in its old place in that order.
    const BodyId second =
        AddBody(world_, BodyType::Static, {0, 0, 0}, ShapeDesc::Sphere({}, 1.0f, true), 0, 3);
    AddBody(world_, BodyType::Kinematic, {0, 0, 0}, ShapeDesc::Box({}, {1, 1, 1}), 0, 4);
    MoveVisitor(0.0f);
    world_.Step(kStep);
    recorder_.Record(0, world_);
    world_.DestroyBody(second);
    world_.Step(kStep);
    recorder_.Record(1, world_);
    const std::vector<std::string> expected = {"0 Enter 1/2", "0 Enter 1/4", "0 Enter 3/2", "0 Enter 3/4",
                                               "1 Stay 1/2",  "1 Stay 1/4",  "1 Exit 3/2",  "1 Exit 3/4"};
    EXPECT_EQ(recorder_.lines, expected);
}

TEST_F(PhysicsTriggers, LayersThatDoNotCollideDoNotReport) {
    world_.SetLayer(visitor_, 5);
    world_.SetLayerCollision(0, 5, false);
    MoveVisitor(0.0f);
    world_.Step(kStep);
    EXPECT_TRUE(world_.TriggerEvents().empty());
    // The visitor has not moved; allowing the layer pair again is enough to start the overlap with
    // an Enter.
    world_.SetLayerCollision(0, 5, true);
    world_.Step(kStep);
    ASSERT_EQ(world_.TriggerEvents().size(), 1u);
    EXPECT_EQ(world_.TriggerEvents()[0].phase, TriggerPhase::Enter);
}

TEST(PhysicsSimulation, LayersThatDoNotCollideFallThroughEachOther) {
    PhysicsWorld world;
    world.SetLayerCollision(0, 5, false);
    AddStaticBox(world, {0, 0, 0}, {4, 1, 4});
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.position = {0, 2, 0};
    desc.layer = 5;
    desc.shapes = {ShapeDesc::Box({}, {1, 1, 1})};
    const BodyId ghost = world.CreateBody(desc);
    // Fifty steps drop the body 9.81 * 0.0004 * 1275, about 5 units, to y = -3. Had the floor
    // stopped it, it would rest at y = 1.
    for (int i = 0; i < 50; ++i) world.Step(kStep);
    EXPECT_LT(PositionOf(world, ghost).y, -1.0f);
}

TEST(PhysicsSimulation, StaleIdsAreRefusedWithALogLine) {
    PhysicsWorld world;
    LogCapture log;
    Log::SetStderr(false);
    const BodyId first = AddStaticBox(world, {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(world.DestroyBody(first));
    EXPECT_FALSE(world.IsValid(first));
    // The slot is used again, but the old id still names the destroyed body.
    const BodyId second = AddStaticBox(world, {9, 0, 0}, {1, 1, 1});
    EXPECT_EQ(second.index, first.index);
    EXPECT_FALSE(world.SetTransform(first, {1, 1, 1}, Quaternion::identity()));
    EXPECT_FALSE(world.DestroyBody(first));
    EXPECT_FALSE(world.SetEnabled(first, false));
    std::vector<CapsuleContact> contacts;
    EXPECT_EQ(world.MoveCapsule(first, {1, 0, 0}, contacts), CollisionFlags::None);
    // One line each from SetTransform, DestroyBody, SetEnabled and MoveCapsule; IsValid answers
    // without logging.
    EXPECT_EQ(log.Count("stale body id"), 4);
    EXPECT_TRUE(Near(PositionOf(world, second), {9, 0, 0}, 0.0f)) << "the new body is untouched";
    EXPECT_FALSE(world.SetTransform(BodyId{}, {1, 1, 1}, Quaternion::identity()));
    EXPECT_TRUE(log.Contains("null body id"));
    // A zero step is refused with a log line.
    world.Step(0.0f);
    EXPECT_TRUE(log.Contains("refused time step 0"));
    Log::SetStderr(true);
}

}  // namespace
}  // namespace engine
