/*
 * Checks a 2D physics world by creating circles and boxes, then asking for them back with circle
 * overlaps and circle casts. Shapes carry a userData number, and results are compared through it.
 * Where only the geometry matters, a table of rows runs against one fixed world, with the expected
 * values worked out by hand. The last two tests spread shapes over many grid cells, and then
 * follow one shape as it is moved, disabled, destroyed and its slot taken over.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

Shape2DDesc Circle(const Vector2& position, float radius, uint64_t userData, int layer = 0) {
    Shape2DDesc d;
    d.type = Shape2DType::Circle;
    d.position = position;
    d.radius = radius;
    d.userData = userData;
    d.layer = layer;
    return d;
}

Shape2DDesc Box(const Vector2& position, const Vector2& size, uint64_t userData, float angle = 0.0f) {
    Shape2DDesc d;
    d.type = Shape2DType::Box;
    d.position = position;
    d.size = size;
    d.angle = angle;
    d.userData = userData;
    return d;
}

// Keeps the order in which the query returned the shapes, so comparing with a list checks creation
// order and duplicates as well as which shapes were found.
std::vector<uint64_t> Found(const std::vector<ShapeRef2D>& refs) {
    std::vector<uint64_t> out;
    for (const ShapeRef2D& r : refs) out.push_back(r.userData);
    return out;
}

TEST(Physics2D, OverlapCircleTestsTheShapesExactly) {
    Physics2DWorld world;
    world.CreateShape(Circle({0, 0}, 1.0f, 1));
    world.CreateShape(Box({5, 0}, {2, 2}, 2));
    // A 2 × 2 square turned 45°: its corners lie sqrt(2) from its centre, along the axes.
    world.CreateShape(Box({10, 0}, {2, 2}, 3, 45.0f));
    // With its owner at (0, 10) this circle ends up centred on (0, 11). If the offset were not
    // turned it would sit at (1, 10), 1.41 from the point the row asks about and beyond the reach
    // of 0.1 + 0.5.
    Shape2DDesc offset = Circle({0, 10}, 0.5f, 4);
    offset.offset = {1, 0};
    offset.angle = 90.0f;
    world.CreateShape(offset);
    world.CreateShape(Circle({0, -5}, 1.0f, 5, 3));
    struct Row {
        const char* reason;
        Vector2 point;
        float radius;
        uint32_t mask;
        std::vector<uint64_t> found;
    };
    const float s2 = std::sqrt(2.0f);
    // The corner (6, 1) is 0.7071 from (6.5, 1.5), so the radii 0.7 and 0.72 lie on either side of
    // the exact answer. In the last row the circle's edge at x = 1 and the box's face at x = 4 are
    // both 1.5 from the centre, within the radius of 2.
    const std::vector<Row> rows = {
        {"circles touching count", {1.5f, 0}, 0.5f, 0xffffffffu, {1}},
        {"circles 0.01 apart do not", {1.51f, 0}, 0.5f, 0xffffffffu, {}},
        {"past the box's corner (6, 1), outside the circle's reach", {6.5f, 1.5f}, 0.7f, 0xffffffffu, {}},
        {"reaching the box's corner", {6.5f, 1.5f}, 0.72f, 0xffffffffu, {2}},
        {"the turned box's corner points along x", {10 + s2 + 0.3f, 0}, 0.31f, 0xffffffffu, {3}},
        // Inside the square as it stood before the turn, 0.27 outside the turned one.
        {"inside the unturned square is outside the turned one", {10.9f, 0.9f}, 0.2f, 0xffffffffu, {}},
        {"the offset turns with the owner: (1, 0) turned 90° is (0, 1)", {0, 11}, 0.1f, 0xffffffffu, {4}},
        {"layer 3 in the mask", {0, -5}, 0.1f, 1u << 3, {5}},
        {"layer 3 masked out", {0, -5}, 0.1f, ~(1u << 3), {}},
        {"everything within reach, in creation order", {2.5f, 0}, 2.0f, 0xffffffffu, {1, 2}},
    };
    // Shared by the rows, so a row that expects nothing passes only if the call drops what the row
    // before it found.
    std::vector<ShapeRef2D> out;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        world.OverlapCircle(row.point, row.radius, row.mask, out);
        EXPECT_EQ(Found(out), row.found);
    }
}

TEST(Physics2D, CircleCastFindsTheFirstShapeAlongThePath) {
    Physics2DWorld world;
    world.CreateShape(Box({5, 0}, {2, 2}, 1));
    world.CreateShape(Circle({0, 5}, 1.0f, 2));
    struct Row {
        const char* reason;
        Vector2 origin;
        Vector2 direction;
        float distance;
        bool hits;
        uint64_t userData;
        float travel;
        Vector2 normal;
    };
    // Travel is measured by the moving circle's centre: the face at x = 4 less the radius 0.5
    // gives 3.5, and 5 - 1 - 0.5 gives the same for the circle. Starting at x = 5.2 inside the
    // box, the right side is 0.8 away, the top and bottom 1 and the left 1.2, so the normal is +x
    // although the cast also moves that way.
    const std::vector<Row> rows = {
        {"radius 0.5 toward the box's face at x = 4", {0, 0}, {1, 0}, 10, true, 1, 3.5f, {-1, 0}},
        {"too short to reach it", {0, 0}, {1, 0}, 3.4f, false, 0, 0, {}},
        {"toward the circle: centres end 1.5 apart", {0, 0}, {0, 1}, 10, true, 2, 3.5f, {0, -1}},
        {"past the box's corner (4, 1) by 0.6", {0, 2.1f}, {1, 0}, 10, false, 0, 0, {}},
        {"distance 0 is an overlap test: clear", {0, 0}, {1, 0}, 0, false, 0, 0, {}},
        {"distance 0 is an overlap test: overlapping", {3.7f, 0}, {0, 0}, 0, true, 1, 0.0f, {-1, 0}},
        {"starting inside counts at distance 0, out the nearest side",
         {5.2f, 0},
         {1, 0},
         10,
         true,
         1,
         0.0f,
         {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        PhysicsHit2D hit;
        // A mismatch leaves the test at once, so the checks below don't read a hit that was
        // expected but never found.
        ASSERT_EQ(world.CircleCast(row.origin, 0.5f, row.direction, row.distance, 0xffffffffu, hit),
                  row.hits);
        if (!row.hits) continue;
        EXPECT_EQ(hit.userData, row.userData);
        EXPECT_NEAR(hit.distance, row.travel, 1e-4f);
        EXPECT_NEAR(hit.normal.x, row.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, row.normal.y, 1e-4f);
    }
}

TEST(Physics2D, TheGridFindsShapesWhereverTheyAreAndOnlyOnce) {
    // Circles of radius 0.25 on every integer point of a 20 × 20 field (cells are 4 wide), and a
    // long thin box across many cells.
    Physics2DWorld world(4.0f);
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            // The number encodes the point, 703 being (7, 3), and grows in creation order, so the
            // list expected below is also in ascending order.
            world.CreateShape(Circle({static_cast<float>(x), static_cast<float>(y)}, 0.25f,
                                     static_cast<uint64_t>(100 * x + y)));
        }
    }
    // The box reaches from x = -10 to 30, so the probes at -7 and 27 fall near its two ends, many
    // cells apart.
    world.CreateShape(Box({10, 30}, {40, 0.5f}, 9999));
    std::vector<ShapeRef2D> out;
    // At (7.5, 3.5) with radius 1 the reach is 1.25: the four nearest points (0.707 away) only;
    // the next ones are 1.58 away. (7, 3) and (8, 4) lie in different cells.
    world.OverlapCircle({7.5f, 3.5f}, 1.0f, 0xffffffffu, out);
    EXPECT_EQ(Found(out), (std::vector<uint64_t>{703, 704, 803, 804}));
    world.OverlapCircle({-7, 30}, 0.5f, 0xffffffffu, out);
    EXPECT_EQ(Found(out), (std::vector<uint64_t>{9999}));
    world.OverlapCircle({27, 30}, 0.5f, 0xffffffffu, out);
    EXPECT_EQ(Found(out), (std::vector<uint64_t>{9999})) << "found once, though filed in many cells";
}

TEST(Physics2D, MovedDisabledAndDestroyedShapes) {
    Physics2DWorld world;
    const Shape2DId circle = world.CreateShape(Circle({0, 0}, 0.5f, 1));
    std::vector<ShapeRef2D> out;
    ASSERT_TRUE(world.SetTransform(circle, {50, 50}, 0));
    // The old place is asked as well as the new one: a move that left the shape filed where it was
    // would still be found here.
    EXPECT_EQ(world.OverlapCircle({0, 0}, 0.1f, 0xffffffffu, out), 0);
    EXPECT_EQ(world.OverlapCircle({50, 50}, 0.1f, 0xffffffffu, out), 1);
    world.SetEnabled(circle, false);
    EXPECT_EQ(world.OverlapCircle({50, 50}, 0.1f, 0xffffffffu, out), 0);
    PhysicsHit2D hit;
    // Distance 0 makes the cast an overlap test, so this shows that casts skip a disabled shape
    // just as overlaps do.
    EXPECT_FALSE(world.CircleCast({50, 50}, 0.1f, {0, 0}, 0, 0xffffffffu, hit));
    world.SetEnabled(circle, true);
    EXPECT_EQ(world.OverlapCircle({50, 50}, 0.1f, 0xffffffffu, out), 1);

    ASSERT_TRUE(world.DestroyShape(circle));
    EXPECT_EQ(world.OverlapCircle({50, 50}, 0.1f, 0xffffffffu, out), 0);
    // The new shape takes the freed slot, so the old id now has the index of a live shape. The
    // calls below must notice that it is stale instead of moving or destroying the newcomer.
    const Shape2DId reused = world.CreateShape(Circle({1, 1}, 0.5f, 2));
    EXPECT_EQ(reused.index, circle.index);
    LogCapture log;
    // The errors provoked below would otherwise clutter the output. The checks up to the matching
    // call are EXPECTs, because an ASSERT would return early and leave the setting off.
    Log::SetStderr(false);
    EXPECT_FALSE(world.SetTransform(circle, {0, 0}, 0));
    EXPECT_FALSE(world.DestroyShape(circle));
    EXPECT_EQ(log.Count("stale shape id"), 2);
    EXPECT_EQ(world.OverlapCircle({1, 1}, 0.1f, 0xffffffffu, out), 1) << "the new shape is untouched";
    EXPECT_FALSE(world.CircleCast({0, 0}, NAN, {1, 0}, 1, 0xffffffffu, hit));
    EXPECT_TRUE(world.CreateShape(Circle({0, 0}, -1.0f, 3)).IsNull());
    EXPECT_TRUE(log.Contains("radius is -1"));
    Log::SetStderr(true);
}

}  // namespace
}  // namespace engine
