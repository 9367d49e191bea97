/*
 * Keeps circles and boxes in a slot array, files them in a hash grid, and answers overlap and
 * sweep queries. Creating or moving a shape computes its world centre and axis first, then files
 * its slot under the cells its bounding box covers; it must be unfiled before those cells change.
 * Queries collect candidates from the grid and settle them with exact geometry. Slots are reused,
 * and a generation number tells an old id from a new one. Even const queries write shared visit
 * marks, so one world cannot run two queries at once.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {
namespace {

/// A shape or query spanning more grid cells than this is handled without the grid.
constexpr int64_t kMaxCellsPerShape = 4096;

// Streams the parts one after another, so each type passed needs an output operator.
template <typename... Parts>
std::string Text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

/// Ray from `origin` along unit `direction` against a circle; the entry distance when the ray
/// starts outside and meets it.
bool RayCircle(const Vector2& origin, const Vector2& direction, const Vector2& centre, float radius,
               float& t) {
    const Vector2 oc = origin - centre;
    // With a unit direction the leading term of the quadratic is 1. `b` is negative when the ray
    // heads toward the centre, and `c` is positive when the origin lies outside.
    const float b = Vector2::Dot(oc, direction);
    const float c = Vector2::Dot(oc, oc) - radius * radius;
    // Outside and heading away, so both crossings would lie behind the origin.
    if (c > 0.0f && b > 0.0f) return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    // The smaller root is the entry. From (-5,0) along (1,0) to a unit circle at the origin, b is
    // -5, c is 24, the discriminant 1 and t is 4. From inside, that root is negative and becomes
    // 0.
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return true;
}

/// Ray against an axis-aligned box centred at the origin; the entry distance.
bool RayBox(const Vector2& origin, const Vector2& direction, const Vector2& half, float& t) {
    // Starting at 0 makes a ray from inside report 0, and rejects a box behind the origin because
    // its exit is negative.
    float enter = 0.0f;
    float exit = 1e30f;
    for (int i = 0; i < 2; ++i) {
        const float o = origin[i];
        const float d = direction[i];
        // Nearly parallel to this pair of sides: dividing would blow up, so the origin must
        // already lie between them.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o) / d;
        float t2 = (half[i] - o) / d;
        // A negative direction meets the far side first; the swap keeps t1 as the entry.
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        // The ray leaves one pair of sides before entering the other, so it misses the box.
        if (enter > exit) return false;
    }
    t = enter;
    return true;
}

}  // namespace

// A bad size is replaced before the body runs, because CellOf divides by it. The body tests the
// parameter again only to log the refusal.
Physics2DWorld::Physics2DWorld(float cellSize)
    : cellSize_(std::isfinite(cellSize) && cellSize > 0.0f ? cellSize : 4.0f) {
    if (!(std::isfinite(cellSize) && cellSize > 0.0f))
        Log::Warning(Text("Physics2DWorld: refused cell size ", cellSize, "; using 4"));
}

// Turns an id into a slot index, or logs and returns -1. `where` names the public method in the
// log. The index is checked against the array size before the slot is read.
int Physics2DWorld::Resolve(Shape2DId id, const char* where) const {
    if (id.generation != 0 && id.index < shapes_.size() && shapes_[id.index].alive &&
        shapes_[id.index].generation == id.generation)
        return static_cast<int>(id.index);
    if (id.IsNull())
        Log::Warning(Text(where, ": refused a null shape id"));
    else
        Log::Warning(Text(where, ": refused stale shape id (index ", id.index, ", generation ", id.generation,
                          "); the shape was destroyed"));
    return -1;
}

// The same test as Resolve without the log, for callers that expect stale ids.
bool Physics2DWorld::IsValid(Shape2DId id) const {
    return id.generation != 0 && id.index < shapes_.size() && shapes_[id.index].alive &&
           shapes_[id.index].generation == id.generation;
}

Shape2DId Physics2DWorld::CreateShape(const Shape2DDesc& desc) {
    constexpr const char* where = "Physics2DWorld::CreateShape";
    std::string problem;
    // The first failing check supplies the message. Only the size field of the chosen type is
    // checked, so a box may carry any radius. The layer range also keeps the mask shift in
    // ForEachInBox below 32 bits.
    if (!IsFinite(desc.position) || !std::isfinite(desc.angle))
        problem = "its position or angle is not finite";
    else if (!IsFinite(desc.offset))
        problem = "its offset is not finite";
    else if (desc.layer < 0 || desc.layer > 31)
        problem = Text("its layer is ", desc.layer, "; layers are 0 to 31");
    else if (desc.type == Shape2DType::Circle && !(std::isfinite(desc.radius) && desc.radius >= 0.0f))
        problem = Text("its radius is ", desc.radius, "; it must be 0 or more");
    else if (desc.type == Shape2DType::Box &&
             !(IsFinite(desc.size) && desc.size.x >= 0.0f && desc.size.y >= 0.0f))
        problem = Text("its size ", desc.size, " must be finite and not negative");
    // Refused before a slot is taken, so the world is unchanged; the empty id has generation 0,
    // which is the null id.
    if (!problem.empty()) {
        Log::Warning(Text(where, ": refused a shape: ", problem));
        return {};
    }
    uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        shapes_.emplace_back();
        slot = static_cast<uint32_t>(shapes_.size() - 1);
    }
    // Taken after the array may have grown, since growth can move the shapes.
    Shape& shape = shapes_[slot];
    shape.alive = true;
    // Slots are reused, so an index says nothing about age; the serial gives creation order for
    // sorting and ties.
    shape.serial = nextSerial_++;
    shape.desc = desc;
    // File reads the centre and axis that Place computes, so this order matters.
    Place(slot);
    File(slot);
    return {slot, shape.generation};
}

bool Physics2DWorld::DestroyShape(Shape2DId id) {
    const int slot = Resolve(id, "Physics2DWorld::DestroyShape");
    if (slot < 0) return false;
    const auto index = static_cast<uint32_t>(slot);
    // Needs the cell range stored in the shape, so it runs before the reset below wipes it.
    Unfile(index);
    const uint32_t generation = shapes_[index].generation;
    shapes_[index] = Shape{};
    // The reset puts the generation back to 1, so the saved one is carried on: an id of generation
    // 3 goes stale when the slot moves to 4. On wrap-around 0 is skipped, as it marks a null id.
    shapes_[index].generation = generation + 1 == 0 ? 1 : generation + 1;
    freeSlots_.push_back(index);
    return true;
}

bool Physics2DWorld::SetTransform(Shape2DId id, const Vector2& position, float angleDegrees) {
    const int slot = Resolve(id, "Physics2DWorld::SetTransform");
    if (slot < 0) return false;
    // Checked before anything is unfiled, so a refused move leaves the shape where it was.
    if (!IsFinite(position) || !std::isfinite(angleDegrees)) {
        Log::Warning(Text("Physics2DWorld::SetTransform: refused position ", position, " and angle ",
                          angleDegrees, "; they must be finite"));
        return false;
    }
    const auto index = static_cast<uint32_t>(slot);
    // Must use the old cell range; filing first would overwrite it and strand the slot in its
    // former cells.
    Unfile(index);
    shapes_[index].desc.position = position;
    shapes_[index].desc.angle = angleDegrees;
    Place(index);
    File(index);
    return true;
}

bool Physics2DWorld::SetEnabled(Shape2DId id, bool enabled) {
    const int slot = Resolve(id, "Physics2DWorld::SetEnabled");
    if (slot < 0) return false;
    // The shape stays in the grid, and queries skip it by this flag, so toggling costs no
    // refiling.
    shapes_[static_cast<size_t>(slot)].desc.enabled = enabled;
    return true;
}

// Turns the offset into world space. At position (10,0), angle 90 and offset (2,0), the x axis
// becomes about (0,1) and the centre about (10,2).
void Physics2DWorld::Place(uint32_t slot) {
    Shape& shape = shapes_[slot];
    const float radians = shape.desc.angle * Mathf::Deg2Rad;
    shape.axisX = {std::cos(radians), std::sin(radians)};
    const Vector2 axisY{-shape.axisX.y, shape.axisX.x};
    shape.centre = shape.desc.position + shape.axisX * shape.desc.offset.x + axisY * shape.desc.offset.y;
}

// Packs x into the high and y into the low 32 bits. The unsigned step stops a negative y from
// spreading its sign over x: cell (1,-1) gives 0x00000001FFFFFFFF.
int64_t Physics2DWorld::CellKey(int x, int y) {
    return (static_cast<int64_t>(x) << 32) | static_cast<int64_t>(static_cast<uint32_t>(y));
}

// Floor rather than truncation keeps cells equal in width around zero: with cell size 4, 9 falls
// in cell 2 and -1 in cell -1. The clamp keeps the conversion to int in range, so very distant
// places share the outermost cells.
int Physics2DWorld::CellOf(float v) const {
    const float cell = std::floor(v / cellSize_);
    return static_cast<int>(std::clamp(cell, -1e9f, 1e9f));
}

void Physics2DWorld::File(uint32_t slot) {
    Shape& shape = shapes_[slot];
    Vector2 extent;
    if (shape.desc.type == Shape2DType::Circle) {
        extent = {shape.desc.radius, shape.desc.radius};
    } else {
        const Vector2 half = shape.desc.size * 0.5f;
        const Vector2 axisY{-shape.axisX.y, shape.axisX.x};
        // Half extents of the upright box around the turned one. A 4 by 2 box turned by 90 degrees
        // has halves (2,1) and gets an extent of about (1,2).
        extent = {std::fabs(shape.axisX.x) * half.x + std::fabs(axisY.x) * half.y,
                  std::fabs(shape.axisX.y) * half.x + std::fabs(axisY.y) * half.y};
    }
    shape.cellMinX = CellOf(shape.centre.x - extent.x);
    shape.cellMinY = CellOf(shape.centre.y - extent.y);
    shape.cellMaxX = CellOf(shape.centre.x + extent.x);
    shape.cellMaxY = CellOf(shape.centre.y + extent.y);
    // Counted in 64 bits, since clamped cells can span about 2e9 each way and the product would
    // overflow an int.
    const int64_t count =
        (int64_t{shape.cellMaxX} - shape.cellMinX + 1) * (int64_t{shape.cellMaxY} - shape.cellMinY + 1);
    if (count > kMaxCellsPerShape) {
        // Too big for the grid: filed under one shared list that every query looks at.
        shape.cellMinX = shape.cellMinY = 0;
        // A maximum below the minimum is an empty range, so Unfile's cell loops do nothing for
        // such a shape.
        shape.cellMaxX = shape.cellMaxY = -1;
        oversized_.push_back(slot);
        return;
    }
    for (int x = shape.cellMinX; x <= shape.cellMaxX; ++x) {
        for (int y = shape.cellMinY; y <= shape.cellMaxY; ++y) cells_[CellKey(x, y)].push_back(slot);
    }
}

void Physics2DWorld::Unfile(uint32_t slot) {
    Shape& shape = shapes_[slot];
    // Does nothing when the slot is not in the list, so there is no need to record which way the
    // shape was filed.
    std::erase(oversized_, slot);
    for (int x = shape.cellMinX; x <= shape.cellMaxX; ++x) {
        for (int y = shape.cellMinY; y <= shape.cellMaxY; ++y) {
            const auto cell = cells_.find(CellKey(x, y));
            if (cell == cells_.end()) continue;
            std::erase(cell->second, slot);
            // Dropping empty cells stops the map from growing as shapes move about.
            if (cell->second.empty()) cells_.erase(cell);
        }
    }
}

// Candidates arrive in no useful order and may lie outside the box, so the visitor must do its own
// exact test. It must not start another query on this world, because that would change the stamp
// in mid-walk.
template <typename Visit>
void Physics2DWorld::ForEachInBox(const Vector2& min, const Vector2& max, uint32_t layerMask,
                                  Visit&& visit) const {
    if (visitMark_.size() < shapes_.size()) visitMark_.resize(shapes_.size(), 0);
    // A new stamp makes all old marks stale without clearing them. When the counter wraps to 0,
    // the value of an unmarked slot, the marks are cleared and counting restarts at 1.
    if (++visitStamp_ == 0) {
        std::fill(visitMark_.begin(), visitMark_.end(), 0);
        visitStamp_ = 1;
    }
    const auto consider = [&](uint32_t slot) {
        if (visitMark_[slot] == visitStamp_) return;
        // Marked before the filter, so a rejected shape is not tested again in its other cells.
        visitMark_[slot] = visitStamp_;
        const Shape& shape = shapes_[slot];
        if (!shape.alive || !shape.desc.enabled || ((layerMask >> shape.desc.layer) & 1u) == 0) return;
        visit(slot);
    };
    for (uint32_t slot : oversized_) consider(slot);
    const int minX = CellOf(min.x), minY = CellOf(min.y), maxX = CellOf(max.x), maxY = CellOf(max.y);
    // Walking that many cells would cost more than it saves, so all slots are tried instead,
    // including free ones, which the alive test drops.
    if ((int64_t{maxX} - minX + 1) * (int64_t{maxY} - minY + 1) > kMaxCellsPerShape) {
        for (uint32_t slot = 0; slot < shapes_.size(); ++slot) consider(slot);
        return;
    }
    for (int x = minX; x <= maxX; ++x) {
        for (int y = minY; y <= maxY; ++y) {
            const auto cell = cells_.find(CellKey(x, y));
            if (cell == cells_.end()) continue;
            for (uint32_t slot : cell->second) consider(slot);
        }
    }
}

float Physics2DWorld::Gap(const Shape& shape, const Vector2& centre, float radius, Vector2& normal,
                          Vector2& point) const {
    const Vector2 offset = centre - shape.centre;
    if (shape.desc.type == Shape2DType::Circle) {
        const float length = offset.magnitude();
        // With coinciding centres there is no direction to divide out, so up is chosen.
        normal = length > 1e-7f ? offset / length : Vector2::up();
        point = shape.centre + normal * shape.desc.radius;
        return length - shape.desc.radius - radius;
    }
    const Vector2 axisY{-shape.axisX.y, shape.axisX.x};
    // Works in the box's own frame, where its sides are parallel to the axes.
    const Vector2 local{Vector2::Dot(offset, shape.axisX), Vector2::Dot(offset, axisY)};
    const Vector2 half = shape.desc.size * 0.5f;
    // Clamping gives the nearest point of the box. For a 2 by 2 box at the origin and a circle of
    // radius 1 at (4,0), that is (1,0), 3 away, so the gap is 2.
    const Vector2 clamped{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y)};
    const Vector2 outside = local - clamped;
    const float outsideLength = outside.magnitude();
    Vector2 localNormal;
    Vector2 localPoint = clamped;
    float gap = 0.0f;
    if (outsideLength > 0.0f) {
        localNormal = outside / outsideLength;
        gap = outsideLength - radius;
    } else {
        // Inside: out through the nearest side.
        const float dx = half.x - std::fabs(local.x);
        const float dy = half.y - std::fabs(local.y);
        // The smaller depth wins, and a tie goes to the y side. In the same 2 by 2 box a centre at
        // (0.5,0) has depths 0.5 and 1, so the normal is +x and the gap -0.5 - 1 = -1.5.
        if (dx < dy) {
            localNormal = {local.x >= 0.0f ? 1.0f : -1.0f, 0.0f};
            localPoint.x = localNormal.x * half.x;
            gap = -dx - radius;
        } else {
            localNormal = {0.0f, local.y >= 0.0f ? 1.0f : -1.0f};
            localPoint.y = localNormal.y * half.y;
            gap = -dy - radius;
        }
    }
    normal = shape.axisX * localNormal.x + axisY * localNormal.y;
    point = shape.centre + shape.axisX * localPoint.x + axisY * localPoint.y;
    return gap;
}

// Adds the circle's radius to the shape so that a ray from the centre can stand in for the moving
// circle. `travel` is written only on success.
bool Physics2DWorld::Sweep(const Shape& shape, const Vector2& origin, float radius, const Vector2& direction,
                           float maxDistance, float& travel) const {
    float best = maxDistance;
    bool found = false;
    float t = 0.0f;
    if (shape.desc.type == Shape2DType::Circle) {
        if (RayCircle(origin, direction, shape.centre, shape.desc.radius + radius, t) && t <= best) {
            travel = t;
            return true;
        }
        return false;
    }
    // The box grown by the radius, with rounded corners: two crossed boxes and four circles.
    const Vector2 axisY{-shape.axisX.y, shape.axisX.x};
    const Vector2 offset = origin - shape.centre;
    const Vector2 o{Vector2::Dot(offset, shape.axisX), Vector2::Dot(offset, axisY)};
    // Rotation keeps the direction at unit length, so distances found in the box's frame hold in
    // the world too.
    const Vector2 d{Vector2::Dot(direction, shape.axisX), Vector2::Dot(direction, axisY)};
    const Vector2 half = shape.desc.size * 0.5f;
    // Each box is grown along one axis only. With halves (1,1), radius 0.5 and a ray from (-5,0)
    // along x, they are entered at 3.5 and 4, the corner circles are missed, and 3.5 is the
    // travel.
    for (const Vector2& grown : {Vector2{half.x + radius, half.y}, Vector2{half.x, half.y + radius}}) {
        if (RayBox(o, d, grown, t) && t <= best) {
            best = t;
            found = true;
        }
    }
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            if (RayCircle(o, d, {sx * half.x, sy * half.y}, radius, t) && t <= best) {
                best = t;
                found = true;
            }
        }
    }
    if (found) travel = best;
    return found;
}

int Physics2DWorld::OverlapCircle(const Vector2& point, float radius, uint32_t layerMask,
                                  std::vector<ShapeRef2D>& out) const {
    // Cleared before the input check, so a refused query leaves an empty list.
    out.clear();
    if (!IsFinite(point) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning(Text("Physics2DWorld::OverlapCircle: refused point ", point, " and radius ", radius,
                          "; they must be finite and the radius 0 or more"));
        return 0;
    }
    const Vector2 reach{radius, radius};
    ForEachInBox(point - reach, point + reach, layerMask, [&](uint32_t slot) {
        Vector2 normal, onShape;
        // A gap of exactly 0 counts, so touching shapes are included.
        if (Gap(shapes_[slot], point, radius, normal, onShape) <= 0.0f)
            out.push_back({{slot, shapes_[slot].generation}, shapes_[slot].desc.userData});
    });
    // Grid order depends on cells and filing, so sorting by serial gives callers a stable creation
    // order.
    std::sort(out.begin(), out.end(), [this](const ShapeRef2D& a, const ShapeRef2D& b) {
        return shapes_[a.shape.index].serial < shapes_[b.shape.index].serial;
    });
    return static_cast<int>(out.size());
}

bool Physics2DWorld::CircleCast(const Vector2& origin, float radius, const Vector2& direction, float distance,
                                uint32_t layerMask, PhysicsHit2D& hit) const {
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius) || !std::isfinite(distance)) {
        Log::Warning("Physics2DWorld::CircleCast: refused non-finite input; reporting no hit");
        return false;
    }
    if (radius < 0.0f || distance < 0.0f) {
        Log::Warning(Text("Physics2DWorld::CircleCast: refused radius ", radius, " and distance ", distance,
                          "; neither may be negative"));
        return false;
    }
    const Vector2 unit = direction.normalized();
    // Without a usable direction the cast shrinks to an overlap test at the origin, whatever
    // distance was asked.
    const float reach = unit == Vector2::zero() ? 0.0f : distance;
    const Vector2 end = origin + unit * reach;
    const Vector2 grow{radius, radius};
    bool found = false;
    float bestTravel = 0.0f;
    uint64_t bestSerial = 0;
    uint32_t bestSlot = 0;
    // The box covers the circle at both ends of its path, and so everything in between.
    ForEachInBox(
        Vector2::Min(origin, end) - grow, Vector2::Max(origin, end) + grow, layerMask, [&](uint32_t slot) {
            const Shape& shape = shapes_[slot];
            Vector2 normal, point;
            float travel = 0.0f;
            // A shape already touched at the start skips the sweep and keeps travel 0; with no
            // reach, only such shapes count.
            if (Gap(shape, origin, radius, normal, point) > 0.0f) {
                if (reach <= 0.0f || !Sweep(shape, origin, radius, unit, reach, travel)) return;
            }
            // Equal travel goes to the earlier created shape, which keeps the result independent
            // of the visiting order.
            if (found && (travel > bestTravel || (travel == bestTravel && shape.serial > bestSerial))) return;
            found = true;
            bestTravel = travel;
            bestSerial = shape.serial;
            bestSlot = slot;
        });
    if (!found) return false;
    const Shape& shape = shapes_[bestSlot];
    // Measured again with the circle at its contact position, to get the normal and surface point
    // there; the gap itself is not needed.
    Gap(shape, origin + unit * bestTravel, radius, hit.normal, hit.point);
    hit.distance = bestTravel;
    hit.shape = {bestSlot, shape.generation};
    hit.userData = shape.desc.userData;
    return true;
}

}  // namespace engine
