#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Mathf.h"

namespace engine::physics_internal {
namespace {

/// Sweeps per pass; a move that is still blocked after this many slides stops where it is.
constexpr int kMaxSlideIterations = 5;
/// Push-outs before the move; a capsule wedged deeper than that moves on from where it is.
constexpr int kMaxDepenetrationIterations = 4;
/// Moves shorter than this are not swept (units).
constexpr float kMinMove = 1e-5f;
/// Every sweep looks this much further than it moves, so ground the capsule rests on (touching
/// its skin) is found by a move of zero (units).
constexpr float kProbeSlack = 1e-3f;
/// Slack on the slope test's cosine, so a 45° ramp under a 45° limit stays walkable despite
/// rounding in the contact normal.
constexpr float kWalkableSlack = 1e-3f;
/// Normals with less upward lean than this are walls or ceilings, never ground.
constexpr float kMinGroundLean = 0.05f;
/// The edge probe looks this far past the contact point and starts this far above it (units).
constexpr float kEdgeProbeInset = 0.02f;
constexpr float kEdgeProbeHeight = 0.01f;
/// The face probe starts this far out along the hit's normal (units); normals this close count
/// as the same face.
constexpr float kFaceProbeDistance = 0.01f;
constexpr float kSameNormalCosine = 0.999f;
/// Snapping down slopes follows at most this steep a descent (degrees), whatever the limit.
constexpr float kMaxSnapSlope = 80.0f;

enum class Pass { Side, Down };

/// One MoveCapsule. Every sweep moves the capsule grown by the skin and stops where that touches,
/// so the bare capsule keeps exactly a skin from whatever it meets, faces and edges alike.
class CapsuleMove {
public:
    CapsuleMove(MoverEnvironment& environment, const MoverSettings& settings, const Vector3& displacement,
                std::vector<CapsuleContact>& contacts)
        : env_(environment),
          bottomOffset_(settings.bottomOffset),
          skin_(std::max(0.0f, settings.skinWidth)),
          stepOffset_(settings.stepOffset),
          cosLimit_(std::cos(std::clamp(settings.slopeLimitDegrees, 0.0f, 90.0f) * Mathf::Deg2Rad)),
          snapTangent_(
              std::tan(std::clamp(settings.slopeLimitDegrees, 0.0f, kMaxSnapSlope) * Mathf::Deg2Rad)),
          displacement_(displacement),
          moveLength_(displacement.magnitude()),
          contacts_(contacts) {
        moveDirection_ = moveLength_ > 0.0f ? displacement / moveLength_ : Vector3::zero();
    }

    MoveOutcome Run(Vector3 centre, bool wasGrounded) {
        Depenetrate(centre);
        const Vector3 horizontal{displacement_.x, 0.0f, displacement_.z};
        const bool canStep = wasGrounded && horizontal.magnitude() > kMinMove && stepOffset_ > 0.0f;
        const size_t walkContacts = contacts_.size();
        const Attempt walk = Try(centre, false, wasGrounded);
        if (!canStep || !walk.blockedSideways) return {walk.centre, walk.flags};
        // Something stood in the way: try again lifted by the step offset. The step counts only
        // if it ends higher, on ground the capsule may stand on, no more than the step offset
        // above the ground it stood on (the grown capsule's bottom).
        const size_t stepContacts = contacts_.size();
        const Attempt step = Try(centre, true, wasGrounded);
        const float standingOn = centre.y - bottomOffset_ - skin_;
        const bool climbed = !step.landedOnSteep && HasFlag(step.flags, CollisionFlags::Below) &&
                             step.centre.y > walk.centre.y + kMinMove &&
                             step.groundHeight <= standingOn + stepOffset_ + kProbeSlack;
        if (!climbed) {
            contacts_.resize(stepContacts);
            return {walk.centre, walk.flags};
        }
        contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(walkContacts),
                        contacts_.begin() + static_cast<std::ptrdiff_t>(stepContacts));
        return {step.centre, step.flags};
    }

private:
    struct Attempt {
        Vector3 centre;
        CollisionFlags flags = CollisionFlags::None;
        /// The sideways pass ran into something it could not climb.
        bool blockedSideways = false;
        /// Height of the point the down pass landed on.
        float groundHeight = 0.0f;
        bool landedOnSteep = false;
    };

    /// The three passes: up (the rise of the move plus the step), sideways, down (the fall of the
    /// move plus the step, plus a snap onto ground that falls away under a walking capsule).
    Attempt Try(const Vector3& centre, bool stepping, bool wasGrounded) {
        Attempt attempt{centre};
        const Vector3 horizontal{displacement_.x, 0.0f, displacement_.z};
        const float rise = std::max(displacement_.y, 0.0f);
        const float fall = std::max(-displacement_.y, 0.0f);
        // The grown capsule's bottom rests on the ground, so lifting it by the step offset clears
        // obstacles up to that height.
        const float risen = RiseUp(attempt, rise + (stepping ? stepOffset_ : 0.0f), rise);
        const float stepped = std::max(0.0f, risen - rise);
        Slide(attempt.centre, horizontal, Pass::Side, attempt.flags, attempt.blockedSideways);
        const float snap =
            (wasGrounded && displacement_.y <= 0.0f) ? horizontal.magnitude() * snapTangent_ : 0.0f;
        Descend(attempt, stepped + fall, snap);
        return attempt;
    }

    /// Pushes the capsule out of whatever it overlaps or has come closer to than the skin (a
    /// shape moved into it, or it was resized), deepest first, back to a skin's distance.
    void Depenetrate(Vector3& centre) {
        for (int i = 0; i < kMaxDepenetrationIterations; ++i) {
            Vector3 normal;
            float depth = 0.0f;
            if (!env_.DeepestOverlap(centre, skin_, normal, depth)) return;
            centre += normal * depth;
        }
    }

    /// Moves up by `lift`; a ceiling met within the requested rise is reported (one met only by
    /// the step's lift merely lowers the step). Returns how far the capsule rose.
    float RiseUp(Attempt& attempt, float lift, float requestedRise) {
        if (lift < kMinMove) return 0.0f;
        MoverHit hit;
        if (!Sweep(attempt.centre, Vector3::up(), lift + kProbeSlack, hit)) {
            attempt.centre.y += lift;
            return lift;
        }
        const float travel = std::min(hit.distance, lift);
        attempt.centre.y += travel;
        if (requestedRise > 0.0f && hit.distance <= requestedRise + kProbeSlack) {
            Record(hit);
            attempt.flags |= CollisionFlags::Above;
        }
        return travel;
    }

    /// Moves down by `fall`, or up to `fall + snap` when walkable ground lies within that reach.
    void Descend(Attempt& attempt, float fall, float snap) {
        const float reach = fall + snap;
        MoverHit hit;
        if (!Sweep(attempt.centre, Vector3::down(), reach + kProbeSlack, hit)) {
            attempt.centre.y -= fall;
            return;
        }
        if (IsWalkable(hit, attempt.centre)) {
            attempt.centre.y -= std::min(hit.distance, reach);
            attempt.groundHeight = hit.point.y;
            Record(hit);
            attempt.flags |= CollisionFlags::Below;
            return;
        }
        if (hit.distance > fall + kProbeSlack) {
            // Steep ground below the move's reach: nothing to stick to.
            attempt.centre.y -= fall;
            return;
        }
        // Too steep to stand on: slide down along it with what is left of the fall.
        const float travel = std::min(hit.distance, fall);
        attempt.centre.y -= travel;
        Record(hit);
        attempt.flags |= CollisionFlags::Sides;
        attempt.landedOnSteep = true;
        const Vector3 rest = IntoPlane(Vector3{0.0f, -(fall - travel), 0.0f}, hit.normal);
        Slide(attempt.centre, rest, Pass::Down, attempt.flags, attempt.landedOnSteep);
    }

    /// Collide-and-slide. Sideways, walkable slopes are climbed keeping the horizontal part of
    /// the move, and steeper ones and edges are upright walls (`blocked` is set); downward,
    /// walkable ground ends the pass and steeper ground is slid down (`blocked` is set).
    void Slide(Vector3& centre, const Vector3& move, Pass pass, CollisionFlags& flags, bool& blocked) {
        Vector3 planes[kMaxSlideIterations];
        int planeCount = 0;
        Vector3 remaining = move;
        for (int iteration = 0; iteration < kMaxSlideIterations; ++iteration) {
            const float length = remaining.magnitude();
            if (length < kMinMove) return;
            const Vector3 direction = remaining / length;
            MoverHit hit;
            if (!Sweep(centre, direction, length + kProbeSlack, hit)) {
                centre += remaining;
                return;
            }
            const float travel = std::min(hit.distance, length);
            centre += direction * travel;
            Record(hit);
            Vector3 left = direction * (length - travel);
            Vector3 plane = hit.normal;
            if (pass == Pass::Down) {
                if (IsWalkable(hit, centre)) {
                    flags |= CollisionFlags::Below;
                    return;
                }
                flags |= CollisionFlags::Sides;
                blocked = true;
                left = IntoPlane(left, plane);
            } else if (hit.normal.y >= cosLimit_ - kWalkableSlack && OnFace(hit)) {
                flags |= CollisionFlags::Below;
                const float into = Vector3::Dot(left, plane);
                if (into < 0.0f) left = left - Vector3::up() * (into / plane.y);
            } else {
                flags |= hit.normal.y < -kMinGroundLean ? CollisionFlags::Above : CollisionFlags::Sides;
                blocked = true;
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

    bool Sweep(const Vector3& centre, const Vector3& direction, float distance, MoverHit& hit) {
        return env_.Sweep(centre, direction, distance, skin_, hit);
    }

    /// Keeps a slide off the planes met before in this pass: along their crease when it would
    /// run into one of them, to a stop when it would run into two.
    static Vector3 AvoidEarlierPlanes(const Vector3& move, const Vector3& plane, const Vector3* planes,
                                      int count) {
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

    /// True when the hit lies on a face (or a round surface) whose normal is the hit's normal;
    /// false at an edge, whose normal only leans between those of its faces. Sideways, an edge
    /// with a walkable-looking normal is a step to lift over, not a slope to climb.
    bool OnFace(const MoverHit& hit) const {
        MoverHit probe;
        const Vector3 origin = hit.point + hit.normal * kFaceProbeDistance;
        if (!env_.Ray(origin, -hit.normal, 2.0f * kFaceProbeDistance, probe)) return true;
        return Vector3::Dot(probe.normal, hit.normal) > kSameNormalCosine;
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
    const float bottomOffset_;
    const float skin_;
    const float stepOffset_;
    const float cosLimit_;
    const float snapTangent_;
    const Vector3 displacement_;
    const float moveLength_;
    Vector3 moveDirection_;
    std::vector<CapsuleContact>& contacts_;
};

}  // namespace

MoveOutcome MoveCapsuleAndSlide(MoverEnvironment& environment, const MoverSettings& settings,
                                const Vector3& centre, const Vector3& displacement, bool wasGrounded,
                                std::vector<CapsuleContact>& contacts) {
    CapsuleMove move(environment, settings, displacement, contacts);
    return move.Run(centre, wasGrounded);
}

}  // namespace engine::physics_internal
