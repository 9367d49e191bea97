#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/CharacterPose.h"
#include "app/desktop/PrimitiveMeshes.h"

namespace desktop {
namespace {

using engine::PrimitiveMesh;
using engine::Vector3;

TEST(PrimitiveMeshes, SizesAreThoseOfTheUnitPrimitives) {
    struct Row {
        PrimitiveMesh mesh;
        Vector3 size;  // the documented extent
    };
    const Row rows[] = {
        {PrimitiveMesh::Cube, {1, 1, 1}},      // side 1
        {PrimitiveMesh::Sphere, {1, 1, 1}},    // diameter 1
        {PrimitiveMesh::Capsule, {1, 2, 1}},   // height 2 along y, diameter 1
        {PrimitiveMesh::Cylinder, {1, 2, 1}},  // height 2 along y, diameter 1
        {PrimitiveMesh::Quad, {1, 1, 0}},      // side 1, flat in z
        {PrimitiveMesh::Plane, {10, 0, 10}},   // side 10, flat in y
    };
    for (const Row& r : rows) {
        const MeshData m = BuildPrimitive(r.mesh);
        ASSERT_FALSE(m.positions.empty());
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const Vector3& p : m.positions) {
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        const Vector3 size = hi - lo, centre = (hi + lo) * 0.5f;
        EXPECT_NEAR(size.x, r.size.x, 1e-4f) << engine::PrimitiveMeshName(r.mesh);
        EXPECT_NEAR(size.y, r.size.y, 1e-4f) << engine::PrimitiveMeshName(r.mesh);
        EXPECT_NEAR(size.z, r.size.z, 1e-4f) << engine::PrimitiveMeshName(r.mesh);
        EXPECT_NEAR(centre.magnitude(), 0.0f, 1e-4f) << engine::PrimitiveMeshName(r.mesh);
        for (uint16_t i : m.indices) ASSERT_LT(i, m.positions.size());
        for (size_t v = 0; v < m.normals.size(); ++v) {
            EXPECT_NEAR(m.normals[v].magnitude(), 1.0f, 1e-4f);
            // Every shape is convex around its centre: normals point away from it (or along a flat
            // shape's face).
            EXPECT_GE(Vector3::Dot(m.normals[v], m.positions[v]), -1e-4f)
                << engine::PrimitiveMeshName(r.mesh);
        }
    }
    // The quad faces −z, towards a camera in front of the play plane.
    EXPECT_EQ(BuildPrimitive(PrimitiveMesh::Quad).normals[0], Vector3(0, 0, -1));
}

// Where the body's long axis points, and the highest and lowest points of a part's box.
Vector3 BodyAxis(const FigurePart& body) {
    return body.rotation * Vector3::up();
}
// The unit capsule is 2 long, so its half length is its y scale; a unit sphere's is half of it.
float Top(const FigurePart& p) {
    const float half = p.mesh == PrimitiveMesh::Capsule ? p.scale.y : 0.5f * p.scale.y;
    return p.position.y + std::fabs((p.rotation * Vector3(0, half, 0)).y);
}

constexpr float kRadius = 0.4f, kHeight = 1.8f;  // the player's capsule

std::vector<FigurePart> Pose(CharacterState s) {
    return PoseFigure(s, kRadius, kHeight, PrimitiveMesh::Capsule);
}

TEST(CharacterPose, StandingFillsTheCapsule) {
    const std::vector<FigurePart> parts = Pose({});
    const FigurePart& body = parts.front();
    EXPECT_EQ(body.mesh, PrimitiveMesh::Capsule);
    EXPECT_EQ(body.tint, PartTint::Body);
    // A unit capsule is 2 high and 1 across: scaled to 1.8 by 0.8, standing on the ground.
    EXPECT_NEAR(body.scale.x, 2 * kRadius, 1e-5f);
    EXPECT_NEAR(body.scale.y, kHeight / 2, 1e-5f);
    EXPECT_NEAR(body.position.y, kHeight / 2, 1e-5f);
    EXPECT_NEAR(BodyAxis(body).y, 1.0f, 1e-5f);
}

TEST(CharacterPose, PosesReadFromTheSide) {
    CharacterState standing;
    CharacterState running;
    running.speed = 8;  // run speed
    CharacterState left = running;
    left.facing = -1;
    CharacterState sliding;
    sliding.sliding = true;
    sliding.speed = 8;
    CharacterState dead;
    dead.dead = true;
    CharacterState deadLeft = dead;
    deadLeft.facing = -1;

    // Running leans the body into the run: its top moves towards the facing side.
    EXPECT_GT(BodyAxis(Pose(running).front()).x, 0.2f);
    EXPECT_LT(BodyAxis(Pose(left).front()).x, -0.2f);
    EXPECT_NEAR(BodyAxis(Pose(standing).front()).x, 0.0f, 1e-5f);
    // A slide squashes the body: lower than standing, wider along the run.
    EXPECT_LT(Top(Pose(sliding).front()), 0.7f * kHeight);
    EXPECT_GT(Pose(sliding).front().scale.x, Pose(standing).front().scale.x);
    // Dead, it lies on its back: the body's axis is level and points away from the facing side,
    // and it rests on the ground (its centre one radius up).
    const FigurePart deadBody = Pose(dead).front();
    EXPECT_NEAR(BodyAxis(deadBody).y, 0.0f, 1e-4f);
    EXPECT_LT(BodyAxis(deadBody).x, -0.99f);
    EXPECT_GT(BodyAxis(Pose(deadLeft).front()).x, 0.99f);
    EXPECT_NEAR(deadBody.position.y, kRadius, 1e-4f);
}

TEST(CharacterPose, FaceShowsTheFacingAndVictoryRaisesTheArms) {
    auto eyesX = [](const std::vector<FigurePart>& parts) {
        float sum = 0;
        int n = 0;
        for (const FigurePart& p : parts) {
            if (p.tint == PartTint::EyeWhite) {
                sum += p.position.x;
                ++n;
            }
        }
        return n ? sum / float(n) : NAN;
    };
    CharacterState right, left;
    left.facing = -1;
    EXPECT_GT(eyesX(Pose(right)), 0.05f);  // the eye sits towards the front
    EXPECT_LT(eyesX(Pose(left)), -0.05f);

    CharacterState victory;
    victory.victory = true;
    int armsUp = 0;
    for (const FigurePart& p : Pose(victory)) {
        // Arms are the limb-coloured capsules; raised, they reach above the head.
        if (p.mesh == PrimitiveMesh::Capsule && p.tint == PartTint::Limb && Top(p) > kHeight) ++armsUp;
    }
    EXPECT_EQ(armsUp, 2);
    EXPECT_NEAR(eyesX(Pose(victory)), 0.0f, 1e-5f);  // facing the camera: both eyes, centred
    for (const FigurePart& p : Pose(victory)) {
        if (p.tint == PartTint::EyeWhite) {
            EXPECT_LT(p.position.z, 0.0f);  // on the camera's side
        }
    }
}

}  // namespace
}  // namespace desktop
