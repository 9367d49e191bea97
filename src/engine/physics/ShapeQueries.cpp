/*
 * Answers ray, distance and sweep queries on placed boxes, spheres and capsules. Spheres and
 * capsules are handled as a core, a point or a segment, with a radius around it, so their tests
 * reduce to core distances less the radii. SignedDistance uses closed forms for round pairs and
 * for a sphere with a box, and turns to Bullet's GJK and EPA for the remaining pairs. SweepShape
 * is built on SignedDistance alone: it moves the shape by the reported gap and asks again. That
 * loop relies on each distance routine returning a normal that points from b toward a.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btTransform.h>

namespace engine::physics_internal {
namespace {

// Conservative advancement gives up after this many steps; it converges in two or three for
// faces and in a handful for edges and round shapes.
constexpr int kMaxSweepIterations = 40;
// Below this closing speed (per unit of travel) a sweep counts as moving past, not into, a shape.
constexpr float kMinClosing = 1e-5f;

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet's constructor takes the scalar part last, so w goes in fourth.
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// The world direction of a capsule's axis: the unit vector picked by `axis`, which must be 0, 1 or
// 2, turned by the shape's rotation.
Vector3 AxisDirection(const PlacedShape& shape) {
    Vector3 local;
    local[shape.axis] = 1.0f;
    return shape.rotation * local;
}

bool IsRound(const PlacedShape& shape) {
    return shape.kind != GeomKind::Box;
}

/// The core segment of a sphere (a point) or capsule (the segment between its cap centres).
void CoreSegment(const PlacedShape& shape, Vector3& a, Vector3& b) {
    // A capsule with no straight part collapses to a point here, so users of the segment must cope
    // with zero length.
    if (shape.kind == GeomKind::Capsule && shape.halfSegment > 0.0f) {
        const Vector3 offset = AxisDirection(shape) * shape.halfSegment;
        a = shape.position - offset;
        b = shape.position + offset;
    } else {
        a = b = shape.position;
    }
}

/// Closest points between segments [p1, q1] and [p2, q2] (either may be a point).
void ClosestPointsOfSegments(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2,
                             Vector3& c1, Vector3& c2) {
    // Compared with squared lengths: a segment shorter than about 1e-6 units is treated as a
    // point, which keeps the divisions by a and e below away from zero.
    constexpr float kTiny = 1e-12f;
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = Vector3::Dot(d1, d1);
    const float e = Vector3::Dot(d2, d2);
    const float f = Vector3::Dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // The first segment is a point: s stays 0 and t is the projection of p1 onto the second
    // segment.
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vector3::Dot(d1, r);
        // The second segment is a point: t stays 0 and p2 is projected onto the first segment.
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vector3::Dot(d1, d2);
            // Zero for parallel segments, where many pairs are equally close. s then starts at 0
            // and the clamping of t below corrects it. Example along x: 0 to 4 against 6 to 8
            // gives s = 0 and t = -3, so t becomes 0 and s becomes 24 / 16, clamped to 1, which
            // pairs 4 with 6.
            const float denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The best t lies beyond an end of the second segment. Once t is pinned to that end,
            // the earlier s no longer fits it, so s is solved again for that end point.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

/// Any unit vector at right angles to `v` (for coincident cores, where no direction is better).
Vector3 AnyPerpendicular(const Vector3& v) {
    // Crossing with a nearly parallel vector would give almost zero, so a mostly vertical `v` is
    // crossed with right instead of up.
    const Vector3 other = std::fabs(v.y) < 0.9f ? Vector3::up() : Vector3::right();
    const Vector3 perpendicular = Vector3::Cross(v, other);
    return perpendicular.sqrMagnitude() > 1e-12f ? perpendicular.normalized() : Vector3::up();
}

// Measures between the cores and takes off both radii: radii 1 and 0.5 with cores 2 apart give
// 0.5, and cores 1 apart give -0.5.
float RoundRoundDistance(const PlacedShape& a, const PlacedShape& b, Vector3& normal, Vector3& pointOnB) {
    Vector3 a0, a1, b0, b1, ca, cb;
    CoreSegment(a, a0, a1);
    CoreSegment(b, b0, b1);
    ClosestPointsOfSegments(a0, a1, b0, b1, ca, cb);
    const Vector3 diff = ca - cb;
    const float length = diff.magnitude();
    // Cores that meet leave no direction to normalize. Two spheres then use up; with a capsule
    // involved, the normal is taken sideways to its axis, b's axis if both are capsules.
    if (length > 1e-7f) {
        normal = diff / length;
    } else {
        const Vector3 axis = b.kind == GeomKind::Capsule ? AxisDirection(b) : AxisDirection(a);
        normal = (a.kind == GeomKind::Sphere && b.kind == GeomKind::Sphere) ? Vector3::up()
                                                                            : AnyPerpendicular(axis);
    }
    pointOnB = cb + normal * b.radius;
    return length - a.radius - b.radius;
}

/// A sphere (or the point at its centre) against a box.
float SphereBoxDistance(const Vector3& centre, float radius, const PlacedShape& box, Vector3& normal,
                        Vector3& pointOnBox) {
    // Working in the box's own frame turns the closest point into a clamp per axis; the results
    // are turned back to world space at the end.
    const Quaternion inverse = Quaternion::Inverse(box.rotation);
    const Vector3 local = inverse * (centre - box.position);
    const Vector3& h = box.halfExtents;
    const Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
                          std::clamp(local.z, -h.z, h.z)};
    const Vector3 outside = local - clamped;
    const float outsideLength = outside.magnitude();
    // Any difference from the clamped point means the centre is outside the box, although the
    // sphere itself may still reach in and make the result negative.
    if (outsideLength > 0.0f) {
        normal = box.rotation * (outside / outsideLength);
        pointOnBox = box.position + box.rotation * clamped;
        return outsideLength - radius;
    }
    // The centre is inside: the way out is through the nearest face.
    int axis = 0;
    // Depth below the nearer x face; the loop looks for a shallower axis. The strict comparison
    // keeps the lower axis on a tie.
    float best = h.x - std::fabs(local.x);
    for (int i = 1; i < 3; ++i) {
        const float depth = h[i] - std::fabs(local[i]);
        if (depth < best) {
            best = depth;
            axis = i;
        }
    }
    Vector3 localNormal;
    localNormal[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
    Vector3 onFace = local;
    onFace[axis] = localNormal[axis] * h[axis];
    normal = box.rotation * localNormal;
    pointOnBox = box.position + box.rotation * onFace;
    // The sphere has to move out to the face and then a full radius further. With a face at 1, the
    // centre at 0.8 and radius 0.5, the result is -0.2 - 0.5 = -0.7.
    return -best - radius;
}

/// Bullet's convex form of a placed shape, for GJK and EPA. Boxes have no margin (their corners
/// stay sharp); spheres and capsules are all margin around a point or segment core.
class BulletConvex {
public:
    explicit BulletConvex(const PlacedShape& shape) {
        switch (shape.kind) {
            case GeomKind::Box:
                box_.emplace(ToBt(shape.halfExtents));
                // Bullet keeps a box's core shrunk by its margin; setting the margin to zero
                // restores the full half extents as the core.
                box_->setMargin(0.0f);
                convex_ = &*box_;
                margin_ = 0.0f;
                break;
            case GeomKind::Sphere:
                sphere_.emplace(shape.radius);
                convex_ = &*sphere_;
                margin_ = shape.radius;
                break;
            case GeomKind::Capsule:
                if (shape.axis == 0) {
                    // Bullet wants the whole distance between the cap centres, hence twice
                    // halfSegment.
                    capsuleX_.emplace(shape.radius, 2.0f * shape.halfSegment);
                    convex_ = &*capsuleX_;
                } else if (shape.axis == 2) {
                    capsuleZ_.emplace(shape.radius, 2.0f * shape.halfSegment);
                    convex_ = &*capsuleZ_;
                } else {
                    // Any axis other than 0 or 2 is taken as y.
                    capsuleY_.emplace(shape.radius, 2.0f * shape.halfSegment);
                    convex_ = &*capsuleY_;
                }
                margin_ = shape.radius;
                break;
        }
        transform_ = btTransform(ToBt(shape.rotation), ToBt(shape.position));
    }
    // convex_ points into this object's own members, so a copied pointer would still refer to the
    // source object.
    BulletConvex(const BulletConvex&) = delete;
    BulletConvex& operator=(const BulletConvex&) = delete;

    const btConvexShape* Shape() const { return convex_; }
    const btTransform& Transform() const { return transform_; }
    /// The part of the shape's extent that GJK leaves out (its core is the shape shrunk by it).
    float Margin() const { return margin_; }

private:
    // The constructor fills just one of these, the one convex_ points to. Holding them in place
    // lets the class build a shape without a heap allocation of its own.
    std::optional<btBoxShape> box_;
    std::optional<btSphereShape> sphere_;
    std::optional<btCapsuleShape> capsuleY_;
    std::optional<btCapsuleShapeX> capsuleX_;
    std::optional<btCapsuleShapeZ> capsuleZ_;
    const btConvexShape* convex_ = nullptr;
    btTransform transform_;
    float margin_ = 0.0f;
};

/// GJK on the cores, EPA when the cores overlap. Margins are added back by hand so that boxes,
/// spheres and capsules answer with their exact sizes.
float ConvexDistance(const PlacedShape& a, const PlacedShape& b, Vector3& normal, Vector3& pointOnB) {
    const BulletConvex ca(a);
    const BulletConvex cb(b);
    // GJK's starting direction. It must not be zero, so shapes with the same centre start along x.
    btVector3 guess = cb.Transform().getOrigin() - ca.Transform().getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(ca.Shape(), ca.Transform(), cb.Shape(), cb.Transform(), guess, result)) {
        const btVector3 diff = result.witnesses[0] - result.witnesses[1];
        const float length = diff.length();
        // A shorter difference is mostly rounding error and gives no dependable normal, so such
        // near contacts go on to EPA.
        if (length > 1e-6f) {
            const btVector3 n = diff / length;
            normal = FromBt(n);
            // The witness lies on b's core; stepping along the normal by b's margin brings it to
            // the real surface.
            pointOnB = FromBt(result.witnesses[1] + n * cb.Margin());
            return length - ca.Margin() - cb.Margin();
        }
    }
    btGjkEpaSolver2::sResults penetration;
    // The last argument leaves margins out, as the distance query does, so they are subtracted
    // exactly once below.
    if (btGjkEpaSolver2::Penetration(ca.Shape(), ca.Transform(), cb.Shape(), cb.Transform(), guess,
                                     penetration, false)) {
        // EPA reports its normal in a's frame.
        btVector3 n = ca.Transform().getBasis() * penetration.normal;
        // A zero normal cannot be normalized; that case drops to the fallback at the end.
        if (n.length2() > 1e-12f) {
            n.normalize();
            normal = FromBt(n);
            pointOnB = FromBt(penetration.witnesses[1] + n * cb.Margin());
            // EPA's distance is negative for overlapping cores, so subtracting the margins makes
            // the overlap deeper.
            return penetration.distance - ca.Margin() - cb.Margin();
        }
    }
    // The cores touch so exactly that neither GJK nor EPA can tell a direction: call it a touch
    // along the line between the centres.
    const Vector3 between = a.position - b.position;
    normal = between.sqrMagnitude() > 1e-12f ? between.normalized() : Vector3::up();
    pointOnB = b.position;
    return -(ca.Margin() + cb.Margin());
}

// Solves t² + 2bt + c = 0, which needs a unit direction. A unit sphere at 0 seen from x = -3 along
// +x gives b = -3, c = 8 and a discriminant of 1, so t = 3 - 1 = 2.
bool RaySphere(const Vector3& centre, float radius, const Vector3& origin, const Vector3& direction,
               float& t) {
    const Vector3 oc = origin - centre;
    const float b = Vector3::Dot(oc, direction);
    const float c = Vector3::Dot(oc, oc) - radius * radius;
    // The origin is outside or on the surface and the ray does not head toward the centre.
    if (c >= 0.0f && b >= 0.0f) return false;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    // The smaller root is the entry point; a negative one, from an origin inside or from rounding,
    // becomes 0.
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return true;
}

// Clips the ray against the three pairs of faces in the box's frame: it is inside between the last
// entry and the first exit. Rotation keeps lengths, so distances found there hold in the world
// too.
bool RayBox(const PlacedShape& box, const Vector3& origin, const Vector3& direction, float maxDistance,
            GeomHit& hit) {
    const Quaternion inverse = Quaternion::Inverse(box.rotation);
    const Vector3 o = inverse * (origin - box.position);
    const Vector3 d = inverse * direction;
    const Vector3& h = box.halfExtents;
    // The strict test lets an origin on a face go on, so a ray entering from there hits at 0.
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;
    float enter = -1e30f;
    float exit = 1e30f;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either misses outright or is not limited by them;
        // dividing would blow up.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        // Travel in the negative direction meets the far face first; swapping keeps t1 as the
        // entry.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
        }
        exit = std::min(exit, t2);
    }
    // enter < 0: the origin lies on the surface and the ray leaves through it.
    if (enterAxis < 0 || enter > exit || enter < 0.0f || enter > maxDistance) return false;
    Vector3 localNormal;
    // A ray moving in the positive direction enters through the negative face, so the normal has
    // the opposite sign to d.
    localNormal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = enter;
    hit.point = origin + direction * enter;
    hit.normal = box.rotation * localNormal;
    return true;
}

// Takes the nearest hit among the two cap spheres and the cylinder between them. For a sphere both
// caps coincide and the cylinder is skipped.
bool RayRound(const PlacedShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
              GeomHit& hit) {
    Vector3 p0, p1;
    CoreSegment(shape, p0, p1);
    const float r = shape.radius;
    // Inside: the origin is within r of the core segment.
    {
        Vector3 c0, c1;
        ClosestPointsOfSegments(origin, origin, p0, p1, c0, c1);
        if ((c0 - c1).sqrMagnitude() < r * r) return false;
    }
    // Starting at maxDistance makes the `<= best` tests enforce the range as well as pick the
    // nearest hit.
    float best = maxDistance;
    bool found = false;
    Vector3 bestNormal;
    float t = 0.0f;
    for (const Vector3& cap : {p0, p1}) {
        if (RaySphere(cap, r, origin, direction, t) && t <= best) {
            best = t;
            found = true;
            bestNormal = (origin + direction * t - cap).normalized();
        }
    }
    const Vector3 axis = p1 - p0;
    const float axisLengthSq = axis.sqrMagnitude();
    if (axisLengthSq > 1e-12f) {
        // The cylinder between the caps: solve |(o + t d − p0) × â|² = r².
        const Vector3 unitAxis = axis / std::sqrt(axisLengthSq);
        const Vector3 oa = origin - p0;
        // Removing the parts along the axis leaves a ray against a circle of radius r.
        const Vector3 dPerp = direction - unitAxis * Vector3::Dot(direction, unitAxis);
        const Vector3 oPerp = oa - unitAxis * Vector3::Dot(oa, unitAxis);
        const float a = Vector3::Dot(dPerp, dPerp);
        // A ray parallel to the axis cannot enter through the side; the caps have already answered
        // it.
        if (a > 1e-12f) {
            const float b = Vector3::Dot(oPerp, dPerp);
            const float c = Vector3::Dot(oPerp, oPerp) - r * r;
            const float discriminant = b * b - a * c;
            if (discriminant >= 0.0f) {
                const float tc = (-b - std::sqrt(discriminant)) / a;
                if (tc >= 0.0f && tc <= best) {
                    const Vector3 point = origin + direction * tc;
                    const float along = Vector3::Dot(point - p0, unitAxis);
                    // The cylinder solved above is endless, so hits past either end of the segment
                    // are dropped; those regions belong to the caps. Comparing squares is enough
                    // because `along` is not negative here.
                    if (along >= 0.0f && along * along <= axisLengthSq) {
                        best = tc;
                        found = true;
                        bestNormal = (point - (p0 + unitAxis * along)).normalized();
                    }
                }
            }
        }
    }
    if (!found) return false;
    hit.distance = best;
    hit.point = origin + direction * best;
    hit.normal = bestNormal;
    return true;
}

}  // namespace

// `hit` is written only when the result is true, so a caller can keep an earlier hit in it across
// misses.
bool RayShape(const PlacedShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
              GeomHit& hit) {
    if (shape.kind == GeomKind::Box) return RayBox(shape, origin, direction, maxDistance, hit);
    return RayRound(shape, origin, direction, maxDistance, hit);
}

float SignedDistance(const PlacedShape& a, const PlacedShape& b, Vector3& normal, Vector3& pointOnB) {
    if (IsRound(a) && IsRound(b)) return RoundRoundDistance(a, b, normal, pointOnB);
    if (a.kind == GeomKind::Sphere && b.kind == GeomKind::Box)
        return SphereBoxDistance(a.position, a.radius, b, normal, pointOnB);
    if (a.kind == GeomKind::Box && b.kind == GeomKind::Sphere) {
        Vector3 towardSphere, pointOnBox;
        const float d = SphereBoxDistance(b.position, b.radius, a, towardSphere, pointOnBox);
        // The helper's normal points from box to sphere, but here the sphere is b, so the sign
        // flips and the point on b is the sphere's own surface point facing the box.
        normal = -towardSphere;
        pointOnB = b.position - towardSphere * b.radius;
        return d;
    }
    return ConvexDistance(a, b, normal, pointOnB);
}

// Example: a sphere of radius 0.5 at x = 0 moving along +x to a face at x = 5 has gap 4.5 and
// closing speed 1. One step takes it to 4.5, and the next pass reports the hit. `hit` is written
// only for a Hit.
SweepOutcome SweepShape(const PlacedShape& moving, const Vector3& direction, float maxDistance,
                        const PlacedShape& target, GeomHit& hit) {
    // Conservative advancement: the distance between two convex shapes is a convex function of
    // the travel, so stepping by gap / closing speed never passes the first contact.
    PlacedShape placed = moving;
    Vector3 normal, pointOnB;
    float gap = SignedDistance(placed, target, normal, pointOnB);
    if (gap < -kTouchTolerance) return SweepOutcome::StartsInside;
    float travelled = 0.0f;
    for (int iteration = 0; iteration < kMaxSweepIterations; ++iteration) {
        // How much the gap shrinks per unit of travel, at most 1 for unit vectors. By convexity, a
        // gap that has stopped shrinking never shrinks again, so the sweep can end as a miss.
        const float closing = -Vector3::Dot(direction, normal);
        if (closing <= kMinClosing) return SweepOutcome::Miss;
        if (gap <= kTouchTolerance) {
            // Covers the last sliver of gap; a slightly negative gap counts as zero so that the
            // shape never moves back.
            travelled = std::min(maxDistance, travelled + std::max(gap, 0.0f) / closing);
            hit.distance = travelled;
            hit.point = pointOnB;
            hit.normal = normal;
            return SweepOutcome::Hit;
        }
        travelled += gap / closing;
        if (travelled > maxDistance) return SweepOutcome::Miss;
        // Placed from the starting position each time, so rounding errors do not add up over the
        // steps.
        placed.position = moving.position + direction * travelled;
        Vector3 nextNormal, nextPoint;
        const float nextGap = SignedDistance(placed, target, nextNormal, nextPoint);
        if (nextGap < -kTouchTolerance) {
            // Numerical trouble at a touch: keep the last separating direction.
            gap = 0.0f;
            // The kept normal has already passed the closing test, so the next pass reports a hit
            // at the present distance; if this was the last pass, the code after the loop does.
            continue;
        }
        gap = nextGap;
        normal = nextNormal;
        pointOnB = nextPoint;
    }
    // Out of steps: a gap of up to 1e-3, ten times the touch tolerance, still counts as contact.
    if (gap > 1e-3f) return SweepOutcome::Miss;
    hit.distance = std::min(travelled, maxDistance);
    hit.point = pointOnB;
    hit.normal = normal;
    return SweepOutcome::Hit;
}

void ShapeBounds(const PlacedShape& shape, Vector3& min, Vector3& max) {
    if (shape.kind == GeomKind::Box) {
        const btMatrix3x3 basis(ToBt(shape.rotation));
        const btVector3 h = ToBt(shape.halfExtents);
        // Each world half size is a row of absolute rotation entries times the half extents. Half
        // extents (2, 1, 1) turned 90° about z give (1, 2, 1).
        const btVector3 extent(basis[0].absolute().dot(h), basis[1].absolute().dot(h),
                               basis[2].absolute().dot(h));
        min = shape.position - FromBt(extent);
        max = shape.position + FromBt(extent);
        return;
    }
    Vector3 a, b;
    CoreSegment(shape, a, b);
    const Vector3 r{shape.radius, shape.radius, shape.radius};
    // A capsule is a sphere swept along its core, so the box around the two ends, grown by the
    // radius, encloses it exactly.
    min = Vector3::Min(a, b) - r;
    max = Vector3::Max(a, b) + r;
}

}  // namespace engine::physics_internal
