#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// Names a shape of one Physics2DWorld; stale once the shape is destroyed (see BodyId).
struct Shape2DId {
    uint32_t index = 0;
    /// 0 never names a shape.
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const Shape2DId&, const Shape2DId&) = default;
};

enum class Shape2DType { Circle, Box };

/// A 2D shape on the plane z = 0, placed by its owner's position and turn.
struct Shape2DDesc {
    Shape2DType type = Shape2DType::Circle;
    /// Offset of the shape's centre from the owner's position, in the owner's frame (units).
    Vector2 offset;
    /// Circle radius (units).
    float radius = 0.5f;
    /// Box full size along the owner's axes (units).
    Vector2 size{1.0f, 1.0f};
    /// The owner's position (units).
    Vector2 position;
    /// The owner's turn about z (degrees, counter-clockwise).
    float angle = 0.0f;
    /// 0 .. 31.
    int layer = 0;
    uint64_t userData = 0;
    bool enabled = true;
};

struct ShapeRef2D {
    Shape2DId shape;
    uint64_t userData = 0;
};

struct PhysicsHit2D {
    /// First point of contact on the hit shape's surface.
    Vector2 point;
    /// Unit normal of the hit shape there, pointing toward the cast.
    Vector2 normal;
    /// How far the circle travelled before it touched (0 for a shape it already overlaps).
    float distance = 0.0f;
    Shape2DId shape;
    uint64_t userData = 0;
};

/// The small 2D world beside the 3D one: circles and boxes on layers, found through a uniform
/// grid so a query looks only at the cells it covers. Single-threaded; bad ids and non-finite
/// input are logged and refused.
class Physics2DWorld {
public:
    /// `cellSize`: edge of a grid cell (units); shapes and queries about this size are cheapest.
    explicit Physics2DWorld(float cellSize = 4.0f);

    /// Returns a null id (and logs why) for bad settings.
    Shape2DId CreateShape(const Shape2DDesc& desc);
    bool DestroyShape(Shape2DId id);
    bool IsValid(Shape2DId id) const;
    /// Moves and turns the owner (angle in degrees).
    bool SetTransform(Shape2DId id, const Vector2& position, float angleDegrees);
    /// A disabled shape is found by no query.
    bool SetEnabled(Shape2DId id, bool enabled);

    /// Enabled shapes on `layerMask` that touch or overlap the circle, in creation order, into
    /// `out` (cleared first). Returns the count.
    int OverlapCircle(const Vector2& point, float radius, uint32_t layerMask,
                      std::vector<ShapeRef2D>& out) const;
    /// Sweeps a circle from `origin` along `direction` for `distance` units and reports the first
    /// shape it touches. A shape the circle overlaps at the start is hit at distance 0, so a
    /// distance of 0 is an overlap test (then any direction, even zero, will do).
    bool CircleCast(const Vector2& origin, float radius, const Vector2& direction, float distance,
                    uint32_t layerMask, PhysicsHit2D& hit) const;

private:
    struct Shape {
        uint32_t generation = 1;
        bool alive = false;
        uint64_t serial = 0;
        Shape2DDesc desc;
        /// World centre and unit x axis of the shape.
        Vector2 centre;
        Vector2 axisX{1.0f, 0.0f};
        /// Grid cells the shape is filed under.
        int cellMinX = 0, cellMinY = 0, cellMaxX = -1, cellMaxY = -1;
    };

    int Resolve(Shape2DId id, const char* where) const;
    void Place(uint32_t slot);
    void File(uint32_t slot);
    void Unfile(uint32_t slot);
    static int64_t CellKey(int x, int y);
    int CellOf(float v) const;
    /// Calls visit(slot) once for each live, enabled shape on `layerMask` filed in the box.
    template <typename Visit>
    void ForEachInBox(const Vector2& min, const Vector2& max, uint32_t layerMask, Visit&& visit) const;
    /// Signed gap between a circle and a shape; `normal` points from the shape toward the circle.
    float Gap(const Shape& shape, const Vector2& centre, float radius, Vector2& normal, Vector2& point) const;
    /// Travel of a circle along unit `direction` until it touches the shape, if within maxDistance.
    bool Sweep(const Shape& shape, const Vector2& origin, float radius, const Vector2& direction,
               float maxDistance, float& travel) const;

    float cellSize_;
    std::vector<Shape> shapes_;
    std::vector<uint32_t> freeSlots_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
    /// Shapes too big for the grid; every query looks at them.
    std::vector<uint32_t> oversized_;
    uint64_t nextSerial_ = 1;
    /// Per-query marks so a shape filed in several cells is looked at once.
    mutable std::vector<uint32_t> visitMark_;
    mutable uint32_t visitStamp_ = 0;
};

}  // namespace engine
