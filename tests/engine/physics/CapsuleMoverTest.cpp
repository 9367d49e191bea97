#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using physics_test::AddStaticBox;
using physics_test::kGravity;
using physics_test::Near;
using physics_test::PositionOf;
using physics_test::TurnXTowardY;

// The capsule of these tests: radius 0.5, height 2, centre 1 above the feet, skin 0.08, step
// offset 0.3, slope limit 45°. Standing on ground at height h its feet rest at h + skin.
constexpr float kRadius = 0.5f;
constexpr float kSkin = 0.08f;
constexpr float kFrame = 1.0f / 60.0f;

/// Moves a capsule the way a game character does: its vertical speed builds up under gravity
/// while it is airborne and starts again from 0 once a move touched ground.
class Walker {
public:
    Walker(PhysicsWorld& world, BodyId capsule) : world_(world), capsule_(capsule) {}

    CollisionFlags Move(const Vector3& horizontalVelocity, float dt) {
        if (world_.CapsuleGrounded(capsule_)) fallSpeed_ = 0.0f;
        fallSpeed_ += kGravity * dt;
        const Vector3 displacement{horizontalVelocity.x * dt, fallSpeed_ * dt, horizontalVelocity.z * dt};
        return world_.MoveCapsule(capsule_, displacement, contacts);
    }
    Vector3 Position() const { return PositionOf(world_, capsule_); }

    std::vector<CapsuleContact> contacts;

private:
    PhysicsWorld& world_;
    BodyId capsule_;
    float fallSpeed_ = 0.0f;
};

class PhysicsCapsule : public ::testing::Test {
protected:
    BodyId AddCapsule(const Vector3& feet) {
        CapsuleDesc desc;
        desc.position = feet;
        desc.center = {0, 1, 0};
        desc.radius = kRadius;
        desc.height = 2.0f;
        desc.userData = 100;
        desc.shapeUserData = 101;
        return world_.CreateCapsuleCharacter(desc);
    }
    /// A floor whose top is y = 0.
    void AddFloor() { AddStaticBox(world_, {0, -0.5f, 0}, {200, 1, 200}, Quaternion::identity(), 0, 1); }
    /// A ramp rising from the origin toward +x at `degrees`: its top face is the line through the
    /// origin at that angle, 8 long, and its foot sinks into the floor.
    void AddRamp(float degrees) {
        const Quaternion turn = TurnXTowardY(degrees);
        AddStaticBox(world_, turn * Vector3{4, -0.5f, 0}, {8, 1, 6}, turn, 0, 2);
    }

    PhysicsWorld world_;
};

TEST_F(PhysicsCapsule, StandsAndWalksOnFlatGroundASkinAboveIt) {
    AddFloor();
    Walker walker(world_, AddCapsule({0, 1, 0}));
    for (int i = 0; i < 60; ++i) walker.Move({}, kFrame);
    EXPECT_NEAR(walker.Position().y, kSkin, 1e-3f);
    ASSERT_FALSE(walker.contacts.empty());
    EXPECT_TRUE(Near(walker.contacts.back().normal, {0, 1, 0}, 1e-4f));
    EXPECT_EQ(walker.contacts.back().bodyUserData, 1u);

    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(HasFlag(walker.Move({5, 0, 0}, kFrame), CollisionFlags::Below));
        EXPECT_NEAR(walker.Position().y, kSkin, 1e-3f);
    }
    EXPECT_NEAR(walker.Position().x, 5.0f, 1e-4f);
}

TEST_F(PhysicsCapsule, NeverPassesThroughAWallAtAnySpeed) {
    AddFloor();
    struct Row {
        const char* reason;
        float wallThickness;
        float startX;
        Vector3 velocity;
        int moves;
        float stopX;
    };
    // The wall's near face is x = 5 (or its far face x = 5 + thickness, coming back): the
    // capsule stops radius + skin from it.
    const Row rows[] = {
        {"one move of 1000 units", 1.0f, 0.0f, {1000, 0, 0}, 1, 5.0f - kRadius - kSkin},
        {"a wall 0.05 thick", 0.05f, 0.0f, {1000, 0, 0}, 1, 5.0f - kRadius - kSkin},
        {"1000 units the other way", 1.0f, 10.0f, {-1000, 0, 0}, 1, 6.0f + kRadius + kSkin},
        {"60 moves at 200 units a move", 0.05f, 0.0f, {200 * 60, 0, 0}, 60, 5.0f - kRadius - kSkin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsWorld world;
        AddStaticBox(world, {0, -0.5f, 0}, {200, 1, 200});
        AddStaticBox(world, {5.0f + row.wallThickness / 2, 2, 0}, {row.wallThickness, 4, 10},
                     Quaternion::identity(), 0, 7);
        CapsuleDesc desc;
        desc.position = {row.startX, kSkin, 0};
        desc.center = {0, 1, 0};
        Walker walker(world, world.CreateCapsuleCharacter(desc));
        CollisionFlags flags = CollisionFlags::None;
        for (int i = 0; i < row.moves; ++i) flags = walker.Move(row.velocity, 1.0f / 60.0f);
        EXPECT_NEAR(walker.Position().x, row.stopX, 1e-3f);
        EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
        const auto wall = std::find_if(walker.contacts.begin(), walker.contacts.end(),
                                       [](const CapsuleContact& c) { return c.bodyUserData == 7u; });
        ASSERT_NE(wall, walker.contacts.end());
        EXPECT_TRUE(Near(wall->normal, {row.velocity.x > 0 ? -1.0f : 1.0f, 0, 0}, 1e-3f));
        EXPECT_NEAR(wall->moveDirection.x, row.velocity.x > 0 ? 1.0f : -1.0f, 1e-3f);
    }
}

TEST_F(PhysicsCapsule, LandsOnTheFloorFromAGreatHeight) {
    AddFloor();
    {
        SCOPED_TRACE("falling under gravity from 500 up");
        const BodyId capsule = AddCapsule({0, 500, 0});
        Walker walker(world_, capsule);
        float lowest = 500.0f;
        for (int i = 0; i < 1200 && !world_.CapsuleGrounded(capsule); ++i) {
            walker.Move({}, kFrame);
            lowest = std::min(lowest, walker.Position().y);
        }
        EXPECT_TRUE(world_.CapsuleGrounded(capsule));
        for (int i = 0; i < 5; ++i) walker.Move({}, kFrame);
        EXPECT_NEAR(walker.Position().y, kSkin, 1e-3f);
        EXPECT_GE(lowest, kSkin - 1e-3f) << "never below the floor's skin";
    }
    {
        SCOPED_TRACE("one move of 10000 down");
        const BodyId capsule = AddCapsule({10, 50, 0});
        std::vector<CapsuleContact> contacts;
        EXPECT_TRUE(HasFlag(world_.MoveCapsule(capsule, {0, -10000, 0}, contacts), CollisionFlags::Below));
        EXPECT_NEAR(PositionOf(world_, capsule).y, kSkin, 1e-3f);
        EXPECT_TRUE(world_.CapsuleGrounded(capsule));
    }
}

TEST_F(PhysicsCapsule, WalksUpAndDownA45DegreeSlopeKeepingItsSpeedAndTheGround) {
    AddFloor();
    AddRamp(45);
    // On the ramp the bottom sphere (centre 0.5 above the feet) keeps radius + skin from the
    // surface y = x along its normal: feet y = x + sqrt(2) (radius + skin) − radius.
    const float offset = std::sqrt(2.0f) * (kRadius + kSkin) - kRadius;
    Walker walker(world_, AddCapsule({-2, kSkin, 0}));
    walker.Move({}, kFrame);
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasFlag(walker.Move({3, 0, 0}, kFrame), CollisionFlags::Below));
        const Vector3 p = walker.Position();
        if (p.x > 0.5f) {
            EXPECT_NEAR(p.y, p.x + offset, 2e-3f);
        }
    }
    EXPECT_NEAR(walker.Position().x, -2.0f + 3.0f * 2.0f, 1e-3f) << "the slope does not slow the walk";
    const CapsuleContact& ground = walker.contacts.back();
    EXPECT_TRUE(Near(ground.normal, {-std::sqrt(0.5f), std::sqrt(0.5f), 0}, 2e-3f));

    // Back down: each move's bit of gravity is far less than the ramp drops, yet it stays on it.
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasFlag(walker.Move({-3, 0, 0}, kFrame), CollisionFlags::Below));
        const Vector3 p = walker.Position();
        EXPECT_NEAR(p.y, p.x + offset, 2e-3f);
    }
    EXPECT_NEAR(walker.Position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsCapsule, SlopesSteeperThanTheLimitAreWalls) {
    AddFloor();
    AddRamp(60);
    Walker walker(world_, AddCapsule({-3, kSkin, 0}));
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        walker.Move({3, 0, 0}, kFrame);
        highest = std::max(highest, walker.Position().y);
    }
    // It stops with its bottom sphere (centre (x, 0.58)) radius + skin from the 60° face:
    // −sin 60° x + cos 60° × 0.58 = 0.58.
    const float stopX = (0.5f * 0.58f - 0.58f) / std::sin(60.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(walker.Position().x, stopX, 2e-3f);
    EXPECT_NEAR(highest, kSkin, 1e-3f) << "never climbs onto the steep face";
}

TEST_F(PhysicsCapsule, StepsOntoLowStepsAndStopsAtHighOnes) {
    struct Row {
        const char* reason;
        float stepHeight;
        Vector3 end;
    };
    // A step from x = 2 on; two seconds at 3 units per second from x = 0 would reach x = 6.
    const Row rows[] = {
        {"a 0.1 step is walked onto", 0.1f, {6, 0.1f + kSkin, 0}},
        {"a 0.2 step is walked onto", 0.2f, {6, 0.2f + kSkin, 0}},
        {"a 0.28 step, just under the step offset, is walked onto", 0.28f, {6, 0.28f + kSkin, 0}},
        // Above the step offset the capsule's rounded bottom could still roll onto the edge;
        // it must not. It stops with the edge radius + skin from its bottom sphere's centre.
        {"a 0.35 step is a wall", 0.35f, {2 - std::sqrt(0.58f * 0.58f - 0.23f * 0.23f), kSkin, 0}},
        // Its top edge is below the capsule's cylinder (which starts at 0.58), so the rounded
        // bottom meets it: the edge ends radius + skin from the bottom sphere's centre.
        {"a 0.5 step is a wall", 0.5f, {2 - std::sqrt(0.58f * 0.58f - 0.08f * 0.08f), kSkin, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsWorld world;
        AddStaticBox(world, {0, -0.5f, 0}, {200, 1, 200});
        AddStaticBox(world, {7, row.stepHeight / 2, 0}, {10, row.stepHeight, 6});
        CapsuleDesc desc;
        desc.position = {0, kSkin, 0};
        desc.center = {0, 1, 0};
        Walker walker(world, world.CreateCapsuleCharacter(desc));
        walker.Move({}, kFrame);
        for (int i = 0; i < 120; ++i) walker.Move({3, 0, 0}, kFrame);
        EXPECT_TRUE(Near(walker.Position(), row.end, 1e-3f));
    }
}

TEST_F(PhysicsCapsule, SlidesAlongWallsAndStopsInCorners) {
    struct Row {
        const char* reason;
        bool secondWall;
        Vector3 end;
    };
    // Walking (3, 0, 3) for a second from the origin: a wall with its face at x = 2 stops x a skin
    // and a radius short and lets z run on; a second wall facing −z at z = 2 makes a corner.
    const Row rows[] = {
        {"along one wall", false, {2 - kRadius - kSkin, kSkin, 3}},
        {"into a corner", true, {2 - kRadius - kSkin, kSkin, 2 - kRadius - kSkin}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsWorld world;
        AddStaticBox(world, {0, -0.5f, 0}, {200, 1, 200});
        AddStaticBox(world, {2.5f, 2, 0}, {1, 4, 40});
        if (row.secondWall) AddStaticBox(world, {0, 2, 2.5f}, {40, 4, 1});
        CapsuleDesc desc;
        desc.position = {0, kSkin, 0};
        desc.center = {0, 1, 0};
        Walker walker(world, world.CreateCapsuleCharacter(desc));
        for (int i = 0; i < 60; ++i) walker.Move({3, 0, 3}, kFrame);
        EXPECT_TRUE(Near(walker.Position(), row.end, 1e-3f));
    }
}

TEST_F(PhysicsCapsule, CrossesSeamsBetweenBoxesWithoutCatching) {
    // Ten boxes laid edge to edge, tops at y = 0, and no floor under them.
    for (int i = 0; i < 10; ++i) AddStaticBox(world_, {0.5f + static_cast<float>(i), -0.5f, 0}, {1, 1, 4});
    Walker walker(world_, AddCapsule({0.5f, kSkin, 0}));
    walker.Move({}, kFrame);
    float previousX = walker.Position().x;
    for (int i = 0; i < 84; ++i) {
        SCOPED_TRACE(i);
        const CollisionFlags flags = walker.Move({5, 0, 0}, kFrame);
        EXPECT_FALSE(HasFlag(flags, CollisionFlags::Sides));
        EXPECT_NEAR(walker.Position().y, kSkin, 1e-3f);
        EXPECT_NEAR(walker.Position().x - previousX, 5.0f * kFrame, 1e-4f);
        previousX = walker.Position().x;
    }
    EXPECT_NEAR(walker.Position().x, 0.5f + 7.0f, 1e-3f);
}

TEST_F(PhysicsCapsule, FollowsStaticBoxesMovedBetweenMoves) {
    const BodyId platform = AddStaticBox(world_, {0, -0.5f, 0}, {4, 1, 4});
    const BodyId capsule = AddCapsule({0, kSkin, 0});
    Walker walker(world_, capsule);
    walker.Move({}, kFrame);
    // Raised 0.25 into the capsule: the next move pushes it out on top.
    world_.SetTransform(platform, {0, -0.25f, 0}, Quaternion::identity());
    EXPECT_TRUE(HasFlag(walker.Move({}, kFrame), CollisionFlags::Below));
    EXPECT_NEAR(walker.Position().y, 0.25f + kSkin, 1e-3f);

    // A box put in the way stops the walk.
    const BodyId block = AddStaticBox(world_, {10, 1, 0}, {1, 2, 4});
    world_.SetTransform(block, {1.5f, 1.25f, 0}, Quaternion::identity());
    for (int i = 0; i < 30; ++i) walker.Move({3, 0, 0}, kFrame);
    EXPECT_NEAR(walker.Position().x, 1.0f - kRadius - kSkin, 1e-3f);

    // The platform taken away: it falls.
    world_.SetTransform(platform, {0, -50, 0}, Quaternion::identity());
    // A second of free fall from 0.33: g dt² n (n + 1) / 2 = 4.987 down.
    for (int i = 0; i < 60; ++i) walker.Move({}, kFrame);
    EXPECT_NEAR(walker.Position().y, 0.25f + kSkin + kGravity * kFrame * kFrame * 60 * 61 / 2, 1e-3f);
    EXPECT_FALSE(world_.CapsuleGrounded(capsule));
}

TEST_F(PhysicsCapsule, ADisabledCapsuleStaysWhereItWasPut) {
    AddFloor();
    const BodyId capsule = AddCapsule({0, kSkin, 0});
    std::vector<CapsuleContact> contacts;
    world_.SetEnabled(capsule, false);
    LogCapture log;
    Log::SetStderr(false);
    EXPECT_EQ(world_.MoveCapsule(capsule, {5, 0, 0}, contacts), CollisionFlags::None);
    EXPECT_TRUE(log.Contains("disabled"));
    Log::SetStderr(true);
    EXPECT_TRUE(Near(PositionOf(world_, capsule), {0, kSkin, 0}, 0.0f));

    // Teleported while disabled (nothing swept on the way), then enabled: it is where it was put.
    ASSERT_TRUE(world_.SetTransform(capsule, {5, 3, 0}, Quaternion::identity()));
    ASSERT_TRUE(world_.SetEnabled(capsule, true));
    EXPECT_TRUE(Near(PositionOf(world_, capsule), {5, 3, 0}, 0.0f));
    PhysicsHit hit;
    ASSERT_TRUE(world_.Raycast({5, 10, 0}, {0, -1, 0}, 20, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-4f) << "the capsule's top, 2 above its feet";
    Walker walker(world_, capsule);
    walker.Move({}, kFrame);
    EXPECT_LT(walker.Position().y, 3.0f);
}

TEST_F(PhysicsCapsule, ReportsCeilingsAndGroundWithTheMoveThatMetThem) {
    AddFloor();
    AddStaticBox(world_, {0, 3.5f, 0}, {4, 1, 4}, Quaternion::identity(), 0, 5);
    const BodyId capsule = AddCapsule({0, kSkin, 0});
    std::vector<CapsuleContact> contacts;
    // Jumping 2 with the head at 2.08 and the ceiling at 3: it rises 0.84.
    EXPECT_TRUE(HasFlag(world_.MoveCapsule(capsule, {0, 2, 0}, contacts), CollisionFlags::Above));
    EXPECT_NEAR(PositionOf(world_, capsule).y, 3.0f - kSkin - 2.0f, 1e-3f);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].bodyUserData, 5u);
    EXPECT_EQ(contacts[0].moveDirection.y, 1.0f) << "exactly straight up";
    EXPECT_EQ(contacts[0].moveLength, 2.0f);
    EXPECT_TRUE(Near(contacts[0].normal, {0, -1, 0}, 1e-4f));
    EXPECT_TRUE(Near(world_.LastCapsuleDisplacement(capsule), {0, 0.84f, 0}, 1e-3f));
    EXPECT_FALSE(world_.CapsuleGrounded(capsule));

    EXPECT_EQ(world_.MoveCapsule(capsule, {0, -5, 0}, contacts), CollisionFlags::Below);
    EXPECT_TRUE(world_.CapsuleGrounded(capsule));
    EXPECT_TRUE(Near(world_.LastCapsuleDisplacement(capsule), {0, -0.84f, 0}, 1e-3f));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].bodyUserData, 1u);
    EXPECT_TRUE(Near(contacts[0].moveDirection, {0, -1, 0}, 0.0f));

    LogCapture log;
    Log::SetStderr(false);
    EXPECT_EQ(world_.MoveCapsule(capsule, {std::nanf(""), 0, 0}, contacts), CollisionFlags::None);
    EXPECT_TRUE(log.Contains("not finite"));
    Log::SetStderr(true);
    EXPECT_NEAR(PositionOf(world_, capsule).y, kSkin, 1e-3f);
    EXPECT_TRUE(world_.CapsuleGrounded(capsule)) << "a refused move changes nothing";
}

TEST_F(PhysicsCapsule, CoversTheSameGroundAt30And60And120MovesPerSecond) {
    // Floor, a 0.2 step from x = 2 on, a wall with its face at x = 7; walking (4, 0, 1) for two
    // seconds climbs the step, reaches the wall and slides along it.
    const Vector3 expectedAt1s{4, 0.2f + kSkin, 1};
    const Vector3 expectedAt2s{7 - kRadius - kSkin, 0.2f + kSkin, 2};
    for (int rate : {30, 60, 120}) {
        SCOPED_TRACE(rate);
        PhysicsWorld world;
        AddStaticBox(world, {0, -0.5f, 0}, {200, 1, 200});
        AddStaticBox(world, {11, 0.1f, 0}, {18, 0.2f, 40});
        AddStaticBox(world, {7.5f, 2, 0}, {1, 4, 40});
        CapsuleDesc desc;
        desc.position = {0, kSkin, 0};
        desc.center = {0, 1, 0};
        Walker walker(world, world.CreateCapsuleCharacter(desc));
        const float dt = 1.0f / static_cast<float>(rate);
        for (int i = 0; i < rate; ++i) walker.Move({4, 0, 1}, dt);
        EXPECT_TRUE(Near(walker.Position(), expectedAt1s, 2e-3f));
        for (int i = 0; i < rate; ++i) walker.Move({4, 0, 1}, dt);
        EXPECT_TRUE(Near(walker.Position(), expectedAt2s, 2e-3f));
    }
}

}  // namespace
}  // namespace engine
