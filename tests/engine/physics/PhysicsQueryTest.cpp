/*
 * Checks the ray, sphere, capsule and box queries of the 3D physics world against answers worked
 * out by hand. One large table sets a single shape at the origin, sends one cast at it and
 * compares hit or miss, travel, normal, contact point and the ids reported. The other tests build
 * small scenes for layer masks and triggers, nearest-first order, exact overlaps, bodies changed
 * after creation, and bad input that must be refused with a log line. The table's box has its
 * faces at ±0.5, which makes its expected numbers easy to redo.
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
using physics_test::Near;
using physics_test::TurnXTowardY;

enum class Query { Ray, Sphere, Capsule, Box };

/// The shape under test, placed at the origin.
struct Target {
    // Described in the body's own space. The test puts scale and rotation on the body, so the rows
    // also cover how these are applied to the shape.
    ShapeDesc shape;
    Vector3 scale{1, 1, 1};
    Quaternion rotation;
};

// One struct serves the four kinds of query. The value of query decides which fields RunCast
// reads, and the builder functions below leave the others empty.
struct Cast {
    Query query = Query::Ray;
    Vector3 origin;
    // Need not be of unit length. The distance is counted in world units, not in multiples of this
    // vector: (5, 0, 0) still gives 2.5 to the face.
    Vector3 direction;
    float maxDistance = 0;
    /// Sphere and capsule radius; half the size of a cube.
    float size = 0;
    /// Capsule: offset of each end sphere from `origin` (point1 = origin − it, point2 = origin + it).
    Vector3 half;
    // Read for box casts only.
    Quaternion orientation;
};

/// The contact is a segment or a patch (parallel faces or edges): any point of it will do.
const Vector3 kAnyPoint{NAN, NAN, NAN};

// The defaults describe a miss, so kMiss is simply an empty value. For a miss the distance, normal
// and point aren't compared.
struct Expected {
    bool hits = false;
    float distance = 0;
    Vector3 normal;
    Vector3 point = kAnyPoint;
};

// The reason is put into the failure message, which is how a failing row is told apart from the
// others.
struct CastCase {
    const char* reason;
    Target target;
    Cast cast;
    Expected expected;
};

Target On(const ShapeDesc& shape, const Vector3& scale = {1, 1, 1},
          const Quaternion& rotation = Quaternion::identity()) {
    return {shape, scale, rotation};
}
Cast Ray(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return {Query::Ray, origin, direction, maxDistance, 0, {}, {}};
}
Cast Sphere(const Vector3& origin, float radius, const Vector3& direction, float maxDistance) {
    return {Query::Sphere, origin, direction, maxDistance, radius, {}, {}};
}
// The origin is the middle of the capsule, and half gives both its axis and half the distance
// between the end spheres. The total length is 2 · (|half| + radius): kUpright with radius 0.25 is
// 1.5 tall.
Cast CapsuleAlong(const Vector3& half, const Vector3& origin, float radius, const Vector3& direction,
                  float maxDistance) {
    return {Query::Capsule, origin, direction, maxDistance, radius, half, {}};
}
// Here half is half an edge and is used for all three half extents, whereas ShapeDesc::Box takes
// full sizes.
Cast Cube(const Vector3& origin, float half, const Quaternion& orientation, const Vector3& direction,
          float maxDistance) {
    return {Query::Box, origin, direction, maxDistance, half, {}, orientation};
}
Expected Hit(float distance, const Vector3& normal, const Vector3& point = kAnyPoint) {
    return {true, distance, normal, point};
}
const Expected kMiss{};

// The size is the full extent, so the faces lie at ±0.5.
const ShapeDesc kUnitBox = ShapeDesc::Box({}, {1, 1, 1});
const ShapeDesc kBall = ShapeDesc::Sphere({}, 0.5f);
// Radius 0.5, total height 2: end spheres centred at y = ±0.5, top at y = 1.
const ShapeDesc kPillar = ShapeDesc::Capsule({}, 0.5f, 2.0f, 1);
// The last argument picks the axis: 0 lays this capsule along x, while 1 stands kPillar along y.
const ShapeDesc kLog = ShapeDesc::Capsule({}, 0.5f, 2.0f, 0);
const Vector3 kRight{1, 0, 0};
const Vector3 kDown{0, -1, 0};
const Vector3 kUpright{0, 0.5f, 0};
const Quaternion kNoTurn = Quaternion::identity();

// Makes the world call that belongs to the kind of query. It asks for every layer and includes
// triggers, so the geometry alone decides whether a row hits.
bool RunCast(const PhysicsWorld& world, const Cast& c, PhysicsHit& hit) {
    const uint32_t all = kAllPhysicsLayers;
    const QueryTriggers triggers = QueryTriggers::Collide;
    switch (c.query) {
        case Query::Ray:
            return world.Raycast(c.origin, c.direction, c.maxDistance, all, triggers, hit);
        case Query::Sphere:
            return world.SphereCast(c.origin, c.size, c.direction, c.maxDistance, all, triggers, hit);
        case Query::Capsule:
            return world.CapsuleCast(c.origin - c.half, c.origin + c.half, c.size, c.direction, c.maxDistance,
                                     all, triggers, hit);
        case Query::Box:
            return world.BoxCast(c.origin, {c.size, c.size, c.size}, c.direction, c.orientation,
                                 c.maxDistance, all, triggers, hit);
    }
    // Reached only if query holds none of the named values; each case above returns by itself.
    return false;
}

TEST(PhysicsQueries, CastsAgainstEachShapeFollowTheGeometry) {
    // Half the diagonal of a unit square is s2 / 2 = 0.7071, which is how far the box turned 45
    // degrees reaches along x and y. The turned cube of half size 0.25 reaches 0.25 · s2 = 0.3536,
    // so it travels 2.5 - 0.3536 = 2.1464.
    const float s2 = std::sqrt(2.0f);
    // Sphere cast of radius 0.25 past the box's top edge at height 0.7: it touches the edge
    // (x = −0.5, y = 0.5) when its centre is 0.25 from it, 0.2 above: 0.15 before the edge.
    const float edgeTravel = 3.0f - 0.5f - std::sqrt(0.25f * 0.25f - 0.2f * 0.2f);
    // Sphere cast of radius 0.25 at height 0.8 toward the pillar's upper end sphere (centre
    // y = 0.5, radius 0.5): the centres meet at 0.75 apart, 0.3 apart vertically.
    const float capTravel = 3.0f - std::sqrt(0.75f * 0.75f - 0.3f * 0.3f);
    // Points from the centre of the pillar's end sphere to the cast sphere's centre at the moment
    // of touching. Dividing by their distance 0.75 makes it a unit vector, about (-0.917, 0.4, 0).
    const Vector3 capNormal = Vector3{-std::sqrt(0.75f * 0.75f - 0.3f * 0.3f), 0.3f, 0.0f} / 0.75f;
    // The contact lies on the pillar's surface, one pillar radius from the end sphere's centre
    // along the normal: about (-0.458, 0.7, 0).
    const Vector3 capPoint = Vector3{0, 0.5f, 0} + capNormal * 0.5f;
    // The normal belongs to the surface that was hit and faces back toward the cast, so a shape
    // travelling along +x onto a flat face gets -x.
    const Vector3 leftFace{-1, 0, 0};
    const Vector3 onLeftFace{-0.5f, 0, 0};
    // Three rules run through the rows. A cast that starts inside a shape doesn't see it, one that
    // starts just touching hits at distance 0 only if it moves inward, and a reach ending exactly
    // at the surface is a hit. Worked example for the ray 0.3 off centre: sqrt(0.5² - 0.3²) = 0.4,
    // so it meets the ball at x = -0.4 after 3 - 0.4 = 2.6, and the normal is (-0.4, 0.3) / 0.5 =
    // (-0.8, 0.6).
    const std::vector<CastCase> cases = {
        // Rays.
        {"ray hits the near face of a unit box", On(kUnitBox), Ray({-3, 0, 0}, kRight, 10),
         Hit(2.5f, leftFace, onLeftFace)},
        {"ray direction need not be unit", On(kUnitBox), Ray({-3, 0, 0}, {5, 0, 0}, 10),
         Hit(2.5f, leftFace, onLeftFace)},
        {"ray passing above the box misses", On(kUnitBox), Ray({-3, 0.6f, 0}, kRight, 10), kMiss},
        {"ray ending exactly at the face just touches", On(kUnitBox), Ray({-3, 0, 0}, kRight, 2.5f),
         Hit(2.5f, leftFace, onLeftFace)},
        {"ray ending short of the face misses", On(kUnitBox), Ray({-3, 0, 0}, kRight, 2.49f), kMiss},
        {"ray pointing away misses", On(kUnitBox), Ray({-3, 0, 0}, {-1, 0, 0}, 10), kMiss},
        {"ray starting inside the box ignores it", On(kUnitBox), Ray({0.1f, 0.2f, 0}, kRight, 10), kMiss},
        // The turned box's upper left face runs along y = x + 0.7071.
        {"ray meets the slanted face of a box turned 45 degrees", On(kUnitBox, {1, 1, 1}, TurnXTowardY(45)),
         Ray({-3, 0.1f, 0}, kRight, 10), Hit(3.1f - s2 / 2, {-1 / s2, 1 / s2, 0}, {0.1f - s2 / 2, 0.1f, 0})},
        {"body scale stretches the box to 2 wide", On(kUnitBox, {2, 1, 1}), Ray({-3, 0, 0}, kRight, 10),
         Hit(2.0f, leftFace, {-1, 0, 0})},
        {"ray hits a sphere head on", On(kBall), Ray({-3, 0, 0}, kRight, 10),
         Hit(2.5f, leftFace, onLeftFace)},
        {"ray 0.3 off centre meets the sphere at x = -0.4", On(kBall), Ray({-3, 0.3f, 0}, kRight, 10),
         Hit(2.6f, {-0.8f, 0.6f, 0}, {-0.4f, 0.3f, 0})},
        {"sphere radius scales by the largest axis", On(kBall, {1, 3, 2}), Ray({-3, 0, 0}, kRight, 10),
         Hit(1.5f, leftFace, {-1.5f, 0, 0})},
        {"ray starting inside the sphere ignores it", On(kBall), Ray({0.2f, 0, 0}, kRight, 10), kMiss},
        {"ray hits the capsule's side", On(kPillar), Ray({-3, 0.4f, 0}, kRight, 10),
         Hit(2.5f, leftFace, {-0.5f, 0.4f, 0})},
        {"ray down hits the capsule's top at y = 1", On(kPillar), Ray({0, 3, 0}, kDown, 10),
         Hit(2.0f, {0, 1, 0}, {0, 1, 0})},
        {"ray at y = 0.8 meets the capsule's upper end sphere", On(kPillar), Ray({-3, 0.8f, 0}, kRight, 10),
         Hit(2.6f, {-0.8f, 0.6f, 0}, {-0.4f, 0.8f, 0})},
        {"ray starting inside the capsule's end ignores it", On(kPillar), Ray({0, 0.9f, 0}, kRight, 10),
         kMiss},
        {"a capsule along x is only 1 tall", On(kLog), Ray({0, 3, 0}, kDown, 10),
         Hit(2.5f, {0, 1, 0}, {0, 0.5f, 0})},
        // Sphere casts: the distance is the travel of the sphere's centre.
        {"sphere travels 2.25 to touch the box face", On(kUnitBox), Sphere({-3, 0, 0}, 0.25f, kRight, 10),
         Hit(2.25f, leftFace, onLeftFace)},
        {"sphere clips the box's top edge", On(kUnitBox), Sphere({-3, 0.7f, 0}, 0.25f, kRight, 10),
         Hit(edgeTravel, {-0.6f, 0.8f, 0}, {-0.5f, 0.5f, 0})},
        {"sphere passing 0.01 above the edge misses", On(kUnitBox), Sphere({-3, 0.76f, 0}, 0.25f, kRight, 10),
         kMiss},
        {"sphere cast whose reach ends at the face just touches", On(kUnitBox),
         Sphere({-3, 0, 0}, 0.25f, kRight, 2.25f), Hit(2.25f, leftFace, onLeftFace)},
        {"sphere cast stopping short misses", On(kUnitBox), Sphere({-3, 0, 0}, 0.25f, kRight, 2.2f), kMiss},
        {"sphere starting inside the box ignores it", On(kUnitBox), Sphere({-0.6f, 0, 0}, 0.25f, kRight, 10),
         kMiss},
        {"sphere starting touching and moving in hits at 0", On(kUnitBox),
         Sphere({-0.75f, 0, 0}, 0.25f, kRight, 10), Hit(0.0f, leftFace, onLeftFace)},
        {"sphere starting touching and moving sideways misses", On(kUnitBox),
         Sphere({-0.75f, 0, 0}, 0.25f, {0, 1, 0}, 10), kMiss},
        {"sphere against a sphere: centres end 0.75 apart", On(kBall), Sphere({-3, 0, 0}, 0.25f, kRight, 10),
         Hit(2.25f, leftFace, onLeftFace)},
        {"sphere against the capsule's upper end", On(kPillar), Sphere({-3, 0.8f, 0}, 0.25f, kRight, 10),
         Hit(capTravel, capNormal, capPoint)},
        // Capsule casts.
        {"upright capsule meets the box face with its side", On(kUnitBox),
         CapsuleAlong(kUpright, {-3, 0, 0}, 0.25f, kRight, 10), Hit(2.25f, leftFace)},
        {"lying capsule dropped onto a sphere", On(kBall),
         CapsuleAlong({1, 0, 0}, {0, 3, 0}, 0.25f, kDown, 10), Hit(2.25f, {0, 1, 0}, {0, 0.5f, 0})},
        {"capsule beside a capsule: axes end 0.75 apart", On(kPillar),
         CapsuleAlong(kUpright, {-3, 0, 0}, 0.25f, kRight, 10), Hit(2.25f, leftFace)},
        {"capsule starting inside the box ignores it", On(kUnitBox),
         CapsuleAlong(kUpright, {0, 0, 0}, 0.25f, kRight, 10), kMiss},
        // Box casts.
        {"cube of half size 0.25 travels 2.25 to the box", On(kUnitBox),
         Cube({-3, 0, 0}, 0.25f, kNoTurn, kRight, 10), Hit(2.25f, leftFace)},
        {"cube turned 45 degrees leads with its edge", On(kUnitBox),
         Cube({-3, 0, 0}, 0.25f, TurnXTowardY(45), kRight, 10), Hit(2.5f - 0.25f * s2, leftFace)},
        {"cube against a sphere", On(kBall), Cube({-3, 0, 0}, 0.25f, kNoTurn, kRight, 10),
         Hit(2.25f, leftFace, onLeftFace)},
        {"cube against the capsule's side", On(kPillar), Cube({-3, 0, 0}, 0.25f, kNoTurn, kRight, 10),
         Hit(2.25f, leftFace)},
        {"cube starting inside the box ignores it", On(kUnitBox),
         Cube({-0.5f, 0, 0}, 0.25f, kNoTurn, kRight, 10), kMiss},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new world for each row, so no body from an earlier row can be hit in place of this
        // one.
        PhysicsWorld world;
        BodyDesc desc;
        desc.rotation = c.target.rotation;
        desc.scale = c.target.scale;
        // Differs from the shape's 78 below, so a hit that mixed up the body's and the shape's
        // number would fail.
        desc.userData = 77;
        desc.shapes = {c.target.shape};
        // Changes the copy inside desc; the shared shape constants stay as they are for the
        // following rows.
        desc.shapes[0].userData = 78;
        const BodyId target = world.CreateBody(desc);
        PhysicsHit hit;
        // A wrong hit or miss ends the whole test, not just this row, so the rows after it don't
        // run until it is put right.
        ASSERT_EQ(RunCast(world, c.cast, hit), c.expected.hits);
        if (!c.expected.hits) continue;
        EXPECT_NEAR(hit.distance, c.expected.distance, 1e-3f);
        EXPECT_TRUE(Near(hit.normal, c.expected.normal, 2e-3f));
        // kAnyPoint is made of NaN, which is unequal even to itself, so it can be recognised only
        // with isnan and not by comparing.
        if (!std::isnan(c.expected.point.x)) {
            EXPECT_TRUE(Near(hit.point, c.expected.point, 2e-3f));
        }
        EXPECT_EQ(hit.body, target);
        EXPECT_EQ(hit.bodyUserData, 77u);
        EXPECT_EQ(hit.shapeUserData, 78u);
    }
}

/// A solid box on layer 0 at x = 5, a trigger box at x = 2 and a solid box on layer 3 at x = 3,
/// all size 1, in a row along +x from the origin.
class PhysicsQueriesLayeredRow : public ::testing::Test {
protected:
    void SetUp() override {
        // The last two arguments are the layer and the body's userData. The bodies are created as
        // 1, 2, 3 but stand along the ray as 2, 3, 1, so creation order can't pass for nearest
        // first.
        far_ = AddStaticBox(world_, {5, 0, 0}, {1, 1, 1}, Quaternion::identity(), 0, 1);
        trigger_ =
            AddBody(world_, BodyType::Static, {2, 0, 0}, ShapeDesc::Box({}, {1, 1, 1}, true, 20), 0, 2);
        layer3_ = AddStaticBox(world_, {3, 0, 0}, {1, 1, 1}, Quaternion::identity(), 3, 3);
    }
    PhysicsWorld world_;
    BodyId far_, trigger_, layer3_;
};

TEST_F(PhysicsQueriesLayeredRow, MasksAndTriggerChoicePickTheFirstHit) {
    const uint32_t all = kAllPhysicsLayers;
    const uint32_t withoutLayer3 = ~(1u << 3);
    struct Row {
        const char* reason;
        uint32_t mask;
        QueryTriggers triggers;
        bool hits;
        uint64_t bodyUserData;
        float distance;
    };
    // Each distance is the box's centre less half its size: the trigger at 2 gives 1.5, the layer
    // 3 box 2.5 and the far box 4.5. Every row is asked of both a ray and a sphere cast, which
    // must choose the same body.
    const Row rows[] = {
        {"triggers included: the trigger comes first", all, QueryTriggers::Collide, true, 2, 1.5f},
        {"triggers ignored: the layer 3 box", all, QueryTriggers::Ignore, true, 3, 2.5f},
        {"layer 3 masked out as well: the far box", withoutLayer3, QueryTriggers::Ignore, true, 1, 4.5f},
        {"only layer 3 in the mask", 1u << 3, QueryTriggers::Collide, true, 3, 2.5f},
        {"empty mask finds nothing", 0u, QueryTriggers::Collide, false, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsHit ray;
        ASSERT_EQ(world_.Raycast({0, 0, 0}, {1, 0, 0}, 20, row.mask, row.triggers, ray), row.hits);
        PhysicsHit sphere;
        ASSERT_EQ(world_.SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, 20, row.mask, row.triggers, sphere),
                  row.hits);
        if (!row.hits) continue;
        EXPECT_EQ(ray.bodyUserData, row.bodyUserData);
        EXPECT_NEAR(ray.distance, row.distance, 1e-4f);
        EXPECT_EQ(sphere.bodyUserData, row.bodyUserData);
        // The sphere's surface runs 0.25 ahead of its centre, so the centre travels that much less
        // than the ray: 1.25 for the trigger.
        EXPECT_NEAR(sphere.distance, row.distance - 0.25f, 1e-3f);
    }
}

TEST_F(PhysicsQueriesLayeredRow, AllVariantsReportEveryShapeNearestFirst) {
    std::vector<PhysicsHit> hits;
    // The count is asserted before the elements are read, because indexing past the end of a
    // vector is undefined.
    ASSERT_EQ(world_.RaycastAll({0, 0, 0}, {1, 0, 0}, 20, kAllPhysicsLayers, QueryTriggers::Collide, hits),
              3);
    EXPECT_EQ(hits[0].bodyUserData, 2u);
    EXPECT_EQ(hits[0].shapeUserData, 20u);
    EXPECT_EQ(hits[1].bodyUserData, 3u);
    EXPECT_EQ(hits[2].bodyUserData, 1u);
    EXPECT_NEAR(hits[2].distance, 4.5f, 1e-4f);

    // The same vector is passed again while it still holds three hits; the count and order below
    // hold only if the old ones are gone. The cube's half size of 0.25 shortens 2.5 to 2.25 and
    // 4.5 to 4.25.
    ASSERT_EQ(world_.BoxCastAll({0, 0, 0}, {0.25f, 0.25f, 0.25f}, {1, 0, 0}, Quaternion::identity(), 20,
                                kAllPhysicsLayers, QueryTriggers::Ignore, hits),
              2);
    EXPECT_EQ(hits[0].bodyUserData, 3u);
    EXPECT_NEAR(hits[0].distance, 2.25f, 1e-3f);
    EXPECT_EQ(hits[1].bodyUserData, 1u);
    EXPECT_NEAR(hits[1].distance, 4.25f, 1e-3f);

    // Too short to reach anything: the caller's vector comes back empty.
    EXPECT_EQ(world_.RaycastAll({0, 0, 0}, {1, 0, 0}, 1.0f, kAllPhysicsLayers, QueryTriggers::Collide, hits),
              0);
    EXPECT_TRUE(hits.empty());
}

TEST(PhysicsQueries, OverlapSphereTestsShapesExactlyNotTheirBounds) {
    PhysicsWorld world;
    const BodyId box = AddStaticBox(world, {0, 0, 0}, {1, 1, 1}, Quaternion::identity(), 0, 10);
    // This trigger sphere sits on layer 2, so the last rows can leave it out either by the trigger
    // choice or by the mask, with the box still found.
    AddBody(world, BodyType::Static, {0, 3, 0}, ShapeDesc::Sphere({}, 0.5f, true, 5), 2, 11);
    // The box's corner (0.5, 0.5) lies sqrt(0.18) = 0.4243 from (0.8, 0.8).
    const float corner = std::sqrt(0.18f);
    struct Row {
        const char* reason;
        Vector3 centre;
        float radius;
        uint32_t mask;
        QueryTriggers triggers;
        std::vector<uint64_t> bodies;
    };
    // The first two radii, 0.4143 and 0.4343, enclose the exact distance to the corner. With the
    // smaller one the sphere's bounds start at 0.8 - 0.4143 = 0.3857 and overlap the box's bounds,
    // which end at 0.5, so a test of bounds alone would report the box. From (0, 1.5, 0) the box's
    // top and the trigger's underside are both 1.0 away, within the radius of 1.2.
    const std::vector<Row> rows = {
        {"inside the corner's bounds but clear of the box",
         {0.8f, 0.8f, 0},
         corner - 0.01f,
         kAllPhysicsLayers,
         QueryTriggers::Collide,
         {}},
        {"reaching past the corner",
         {0.8f, 0.8f, 0},
         corner + 0.01f,
         kAllPhysicsLayers,
         QueryTriggers::Collide,
         {10}},
        {"touching the face counts", {0, -1, 0}, 0.5f, kAllPhysicsLayers, QueryTriggers::Collide, {10}},
        {"one sphere covering both, in creation order",
         {0, 1.5f, 0},
         1.2f,
         kAllPhysicsLayers,
         QueryTriggers::Collide,
         {10, 11}},
        {"trigger ignored", {0, 1.5f, 0}, 1.2f, kAllPhysicsLayers, QueryTriggers::Ignore, {10}},
        {"trigger's layer masked out", {0, 1.5f, 0}, 1.2f, ~(1u << 2), QueryTriggers::Collide, {10}},
    };
    std::vector<ShapeRef> found;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        world.OverlapSphere(row.centre, row.radius, row.mask, row.triggers, found);
        // Collected in the order found, so the comparison also checks creation order.
        std::vector<uint64_t> bodies;
        for (const ShapeRef& ref : found) bodies.push_back(ref.bodyUserData);
        EXPECT_EQ(bodies, row.bodies);
    }
    world.OverlapSphere({0, 0, 0}, 0.1f, kAllPhysicsLayers, QueryTriggers::Collide, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].body, box);
}

TEST(PhysicsQueries, DisabledBodiesAndResizedCapsulesAreSeenAsTheyAre) {
    PhysicsWorld world;
    // Height and radius stay at their defaults; the first ray below relies on that height being 2.
    CapsuleDesc desc;
    desc.center = {0, 1, 0};
    desc.userData = 9;
    const BodyId capsule = world.CreateCapsuleCharacter(desc);
    PhysicsHit hit;
    // Height 2 with the centre 1 above the feet: the top is at y = 2.
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    EXPECT_EQ(hit.bodyUserData, 9u);

    // Crouched to height 1, centre 0.5: the top drops to y = 1.
    world.SetCapsuleHeight(capsule, 1.0f);
    // The height is measured about the centre, so both calls are needed: at height 1 with the
    // centre still at 1, the feet would hang at 0.5 and the top would be at 1.5.
    world.SetCapsuleCenter(capsule, {0, 0.5f, 0});
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

    // No simulation step runs in this test, so disabling and enabling must show in the very next
    // query.
    world.SetEnabled(capsule, false);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    world.SetEnabled(capsule, true);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));

    // A box moved by SetTransform is found where it now is.
    const BodyId box = AddStaticBox(world, {10, 0, 0}, {1, 1, 1});
    // The ray starts at x = 15 and looks toward +x, away from the old place at 10. It can hit only
    // if the box really is at 20, whose near face at 19.5 is 4.5 away.
    world.SetTransform(box, {20, 0, 0}, Quaternion::identity());
    ASSERT_TRUE(world.Raycast({15, 0, 0}, {1, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST(PhysicsQueries, BadInputIsRefusedWithALogLine) {
    PhysicsWorld world;
    AddStaticBox(world, {0, 0, 0}, {1, 1, 1});
    const float nan = std::nanf("");
    const float inf = INFINITY;
    PhysicsHit hit;
    std::vector<PhysicsHit> hits;
    std::vector<ShapeRef> shapes;
    LogCapture log;
    // Keeps the refusals provoked below out of the test output. The checks before it is turned on
    // again are EXPECTs, since an ASSERT would return early and leave it off.
    Log::SetStderr(false);
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, {1, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_FALSE(world.Raycast({-3, 0, 0}, {1, 0, 0}, -inf, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_FALSE(
        world.SphereCast({-3, 0, 0}, nan, {1, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_FALSE(world.CapsuleCast({-3, 0, 0}, {-3, inf, 0}, 0.2f, {1, 0, 0}, 10, kAllPhysicsLayers,
                                   QueryTriggers::Collide, hit));
    EXPECT_FALSE(world.BoxCast({-3, 0, 0}, {0.2f, 0.2f, 0.2f}, {nan, 0, 0}, Quaternion::identity(), 10,
                               kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_EQ(world.RaycastAll({-3, 0, 0}, {1, 0, 0}, nan, kAllPhysicsLayers, QueryTriggers::Collide, hits),
              0);
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, inf, kAllPhysicsLayers, QueryTriggers::Collide, shapes), 0);
    // One line for each of the seven calls above, which put a bad value in turn into the origin,
    // the distance, the radius, a capsule end, the direction, the distance of RaycastAll and the
    // overlap radius. It is counted before the negative radius is tried, so that call can't add to
    // the total.
    EXPECT_EQ(log.Count("refused"), 7);
    EXPECT_FALSE(
        world.SphereCast({-3, 0, 0}, -1.0f, {1, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_TRUE(log.Contains("negative radius"));
    // A zero direction is no error, just nothing to find; +infinity is the engine's "no limit".
    log.Clear();
    // Only minus infinity is refused as a distance. With plus infinity the hit still reports the
    // finite travel to the face, 3 - 0.5 = 2.5.
    EXPECT_TRUE(world.Raycast({-3, 0, 0}, {1, 0, 0}, inf, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_TRUE(
        world.SphereCast({-3, 0, 0}, 0.25f, {1, 0, 0}, inf, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_FALSE(world.Raycast({-3, 0, 0}, {0, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    EXPECT_FALSE(
        world.SphereCast({-3, 0, 0}, 0.2f, {0, 0, 0}, 10, kAllPhysicsLayers, QueryTriggers::Collide, hit));
    // The log was cleared before these four calls, so an empty one shows that neither the
    // unlimited distance nor the zero direction was treated as an error.
    EXPECT_TRUE(log.lines.empty());
    Log::SetStderr(true);
}

TEST(PhysicsQueries, BadBodySettingsAreRefusedNamingTheShape) {
    PhysicsWorld world;
    LogCapture log;
    Log::SetStderr(false);
    BodyDesc desc;
    // The first shape is valid and the second is not. Shapes are counted from 0, so the message
    // must say "shape 1", and one bad shape is enough for the whole body to be refused with a null
    // id.
    desc.shapes = {ShapeDesc::Box({}, {1, 1, 1}), ShapeDesc::Capsule({}, 0.5f, 2.0f, 4)};
    EXPECT_TRUE(world.CreateBody(desc).IsNull());
    EXPECT_TRUE(log.Contains("shape 1 (capsule)"));
    EXPECT_TRUE(log.Contains("direction is 4"));
    // The whole list is replaced, so the bad capsule is gone and the negative radius is the only
    // thing left to refuse.
    desc.shapes = {ShapeDesc::Sphere({}, -1.0f)};
    EXPECT_TRUE(world.CreateBody(desc).IsNull());
    EXPECT_TRUE(log.Contains("shape 0 (sphere)"));
    // A valid shape again, so only the layer can be the cause. Masks have 32 bits, for layers 0 to
    // 31, which makes 32 the first number without a bit.
    desc.shapes = {ShapeDesc::Box({}, {1, 1, 1})};
    desc.layer = 32;
    EXPECT_TRUE(world.CreateBody(desc).IsNull());
    EXPECT_TRUE(log.Contains("layer 32"));
    Log::SetStderr(true);
}

}  // namespace
}  // namespace engine
