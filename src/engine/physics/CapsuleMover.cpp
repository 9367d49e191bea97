#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine::physics_internal {
namespace {

/// Sweeps per pass; a move that is still blocked after this many slides stops where it is.
constexpr int kMaxSlideIterations = 5;
/// Push-outs before the move; a capsule wedged deeper than that moves on from where it is.
constexpr int kMaxDepenetrationIterations = 4;
/// Moves shorter than this are not swept (units).
constexpr float kMinMove = 1e-5f;
/// Slack on the slope test's cosine, so a 45° ramp under a 45° limit stays walkable despite
/// rounding in the contact normal.
constexpr float kWalkableSlack = 1e-3f;
/// Normals with less upward lean than this are walls or ceilings, never ground.
constexpr float kMinGroundLean = 0.05f;
/// The edge probe looks this far past the contact point and starts this far above it (units).
constexpr float kEdgeProbeInset = 0.02f;
constexpr float kEdgeProbeHeight = 0.01f;
/// Snapping down slopes follows at most this steep a descent (degrees), whatever the limit.
constexpr float kMaxSnapSlope = 80.0f;

enum class Pass { Side, Down };

class CapsuleMove {
public:
    CapsuleMove(MoverEnvironment& environment, const MoverSettings& settings, const Vector3& displacement,
                std::vector<CapsuleContact>& contacts)
        : env_(environment), skin_(std::max(0.0f, settings.skinWidth)), stepOffset_(settings.stepOffset),
          cosLimit_(std::cos(std::clamp(settings.slopeLimitDegrees, 0.0f, 90.0f) * Mathf::Deg2Rad)),
          snapTangent_(std::tan(std::clamp(settings.slopeLimitDegrees, 0.0f, kMaxSnapSlope) * Mathf::Deg2Rad)),
          displacement_(displacement), moveLength_(displacement.magnitude()), contacts_(contacts) {
        moveDirection_ = moveLength_ > 0.0f ? displacement / moveLength_ : Vector3::zero();
    }

    MoveOutcome Run(Vector3 centre, bool wasGrounded) {
        Depenetrate(centre);
        const Vector3 horizontal{displacement_.x, 0.0f, displacement_.z};
        const bool stepping = wasGrounded && horizontal.magnitude() > kMinMove && stepOffset_ > skin_;
        const size_t firstContact = contacts_.size();
        Attempt attempt = Try(centre, stepping, wasGrounded);
        if (stepping && attempt.landedOnSteep) {
            // Stepping carried the capsule onto ground too steep to stand on (the foot of a steep
            // ramp, say): walk again without the step, so steep ground stays a wall.
            contacts_.resize(firstContact);
            attempt = Try(centre, false, wasGrounded);
        }
        return {attempt.centre, attempt.flags};
    }

private:
    struct Attempt {
        Vector3 centre;
        CollisionFlags flags = CollisionFlags::None;
        bool landedOnSteep = false;
    };

    /// The three passes: up (the rise of the move plus the step), sideways, down (the fall of the
    /// move plus the step, plus a snap onto ground that falls away under a walking capsule).
    Attempt Try(const Vector3& centre, bool stepping, bool wasGrounded) {
        Attempt attempt{centre};
        const Vector3 horizontal{displacement_.x, 0.0f, displacement_.z};
        const float rise = std::max(displacement_.y, 0.0f);
        const float fall = std::max(-displacement_.y, 0.0f);
        // The capsule rests a skin above the ground, so a lift of stepOffset − skin clears
        // obstacles up to stepOffset above the ground.
        const float stepLift = stepping ? stepOffset_ - skin_ : 0.0f;
        const float risen = RiseUp(attempt, rise + stepLift, rise);
        const float stepped = std::max(0.0f, risen - rise);
        bool unused = false;
        Slide(attempt.centre, horizontal, Pass::Side, attempt.flags, unused);
        const float snap = (wasGrounded && displacement_.y <= 0.0f) ? horizontal.magnitude() * snapTangent_ : 0.0f;
        Descend(attempt, stepped + fall, snap);
        return attempt;
    }

    void Depenetrate(Vector3& centre) {
        for (int i = 0; i < kMaxDepenetrationIterations; ++i) {
            Vector3 normal;
            float depth = 0.0f;
            if (!env_.DeepestOverlap(centre, normal, depth)) return;
            centre += normal * (depth + skin_);
        }
    }

    /// Moves up by `lift`; a ceiling met within the requested rise is reported (one met only by
    /// the step's lift merely lowers the step). Returns how far the capsule rose.
    float RiseUp(Attempt& attempt, float lift, float requestedRise) {
        if (lift < kMinMove) return 0.0f;
        MoverHit hit;
        if (!env_.Sweep(attempt.centre, Vector3::up(), lift + skin_, hit)) {
            attempt.centre.y += lift;
            return lift;
        }
        const float travel = TravelKeepingSkin(hit, Vector3::up(), lift);
        attempt.centre.y += travel;
        if (requestedRise > 0.0f && hit.distance <= requestedRise + skin_) {
            Record(hit);
            attempt.flags |= CollisionFlags::Above;
        }
        return travel;
    }

    /// Moves down by `fall`, or up to `fall + snap` when walkable ground lies within that reach.
    void Descend(Attempt& attempt, float fall, float snap) {
        const float reach = fall + snap;
        MoverHit hit;
        if (!env_.Sweep(attempt.centre, Vector3::down(), reach + skin_, hit)) {
            attempt.centre.y -= fall;
            return;
        }
        const bool walkable = IsWalkable(hit, attempt.centre);
        if (hit.distance > fall + skin_ && !walkable) {
            // Steep ground below the move's reach: nothing to stick to.
            attempt.centre.y -= fall;
            return;
        }
        if (walkable) {
            attempt.centre.y -= TravelKeepingSkin(hit, Vector3::down(), reach);
            Record(hit);
            attempt.flags |= CollisionFlags::Below;
            return;
        }
        // Too steep to stand on: slide down along it with what is left of the fall.
        const float travel = TravelKeepingSkin(hit, Vector3::down(), fall);
        attempt.centre.y -= travel;
        Record(hit);
        attempt.flags |= CollisionFlags::Sides;
        attempt.landedOnSteep = true;
        const Vector3 rest = IntoPlane(Vector3{0.0f, -(fall - travel), 0.0f}, hit.normal);
        Slide(attempt.centre, rest, Pass::Down, attempt.flags, attempt.landedOnSteep);
    }

    /// Collide-and-slide. Sideways, walkable surfaces are climbed keeping the horizontal part of
    /// the move and steeper ones are upright walls; downward, walkable ground ends the pass and
    /// steeper ground is slid down.
    void Slide(Vector3& centre, const Vector3& move, Pass pass, CollisionFlags& flags, bool& steep) {
        Vector3 planes[kMaxSlideIterations];
        int planeCount = 0;
        Vector3 remaining = move;
        for (int iteration = 0; iteration < kMaxSlideIterations; ++iteration) {
            const float length = remaining.magnitude();
            if (length < kMinMove) return;
            const Vector3 direction = remaining / length;
            MoverHit hit;
            if (!env_.Sweep(centre, direction, length + skin_, hit)) {
                centre += remaining;
                return;
            }
            const float travel = TravelKeepingSkin(hit, direction, length);
            centre += direction * travel;
            Record(hit);
            Vector3 left = direction * (length - travel);
            Vector3 plane = hit.normal;
            const bool walkable = hit.normal.y >= cosLimit_ - kWalkableSlack;
            if (pass == Pass::Down) {
                if (walkable || IsWalkable(hit, centre)) {
                    flags |= CollisionFlags::Below;
                    return;
                }
                flags |= CollisionFlags::Sides;
                steep = true;
                left = IntoPlane(left, plane);
            } else if (walkable) {
                flags |= CollisionFlags::Below;
                const float into = Vector3::Dot(left, plane);
                if (into < 0.0f) left = left - Vector3::up() * (into / plane.y);
            } else {
                flags |= hit.normal.y < -kMinGroundLean ? CollisionFlags::Above : CollisionFlags::Sides;
                const Vector3 upright{hit.normal.x, 0.0f, hit.normal.z};
                if (upright.magnitude() > 1e-4f) plane = upright.normalized();
                left = IntoPlane(left, plane);
            }
            left = AvoidEarlierPlanes(left, plane, planes, planeCount);
            if (Vector3::Dot(left, move) <= 0.0f) return;
            planes[planeCount++] = plane;
            remaining = left;
        }
    }

    /// Keeps a slide off the planes met before in this pass: along their crease when it would
    /// run into one of them, to a stop when it would run into two.
    static Vector3 AvoidEarlierPlanes(const Vector3& move, const Vector3& plane, const Vector3* planes, int count) {
        for (int i = 0; i < count; ++i) {
            if (Vector3::Dot(move, planes[i]) >= -1e-6f) continue;
            Vector3 crease = Vector3::Cross(planes[i], plane);
            const float creaseLength = crease.magnitude();
            if (creaseLength < 1e-4f) return Vector3::zero();
            crease = crease / creaseLength;
            const Vector3 along = crease * Vector3::Dot(move, crease);
            for (int j = 0; j < count; ++j) {
                if (j != i && Vector3::Dot(along, planes[j]) < -1e-6f) return Vector3::zero();
            }
            return along;
        }
        return move;
    }

    /// `move` without its part into the plane.
    static Vector3 IntoPlane(const Vector3& move, const Vector3& normal) {
        const float into = Vector3::Dot(move, normal);
        return into < 0.0f ? move - normal * into : move;
    }

    /// How far to go along `direction` (at most `length`) to stop a skin short of the hit,
    /// measured along the hit's normal.
    float TravelKeepingSkin(const MoverHit& hit, const Vector3& direction, float length) const {
        const float approach = -Vector3::Dot(direction, hit.normal);
        const float travel = approach > 1e-3f ? hit.distance - skin_ / approach : hit.distance - skin_;
        return std::clamp(travel, 0.0f, length);
    }

    /// Ground the capsule may stand on: a slope within the limit, or the edge of one (the normal
    /// at an edge leans toward the capsule, so the probe looks at the surface just past it).
    bool IsWalkable(const MoverHit& hit, const Vector3& centre) const {
        if (hit.normal.y >= cosLimit_ - kWalkableSlack) return true;
        if (hit.normal.y <= kMinGroundLean) return false;
        Vector3 away{hit.point.x - centre.x, 0.0f, hit.point.z - centre.z};
        if (away.magnitude() < 1e-4f) return false;
        away = away.normalized();
        const Vector3 origin = hit.point + away * kEdgeProbeInset + Vector3::up() * kEdgeProbeHeight;
        MoverHit probe;
        if (!env_.Ray(origin, Vector3::down(), 2.0f * kEdgeProbeHeight, probe)) return false;
        return probe.normal.y >= cosLimit_ - kWalkableSlack;
    }

    void Record(const MoverHit& hit) {
        CapsuleContact contact;
        contact.point = hit.point;
        contact.normal = hit.normal;
        contact.moveDirection = moveDirection_;
        contact.moveLength = moveLength_;
        contact.shapeUserData = hit.shape.shapeUserData;
        contact.bodyUserData = hit.shape.bodyUserData;
        contact.body = hit.shape.body;
        contact.shapeIndex = hit.shape.shapeIndex;
        contacts_.push_back(contact);
    }

    MoverEnvironment& env_;
    const float skin_;
    const float stepOffset_;
    const float cosLimit_;
    const float snapTangent_;
    const Vector3 displacement_;
    const float moveLength_;
    Vector3 moveDirection_;
    std::vector<CapsuleContact>& contacts_;
};

} // namespace

MoveOutcome MoveCapsuleAndSlide(MoverEnvironment& environment, const MoverSettings& settings, const Vector3& centre,
                                const Vector3& displacement, bool wasGrounded,
                                std::vector<CapsuleContact>& contacts) {
    CapsuleMove move(environment, settings, displacement, contacts);
    return move.Run(centre, wasGrounded);
}

} // namespace engine::physics_internal
