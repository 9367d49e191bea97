#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A fading ribbon behind a moving object: while emitting it records the object's world
/// position after every frame (once the object has moved `minVertexDistance` from the last
/// point), and drops points older than `time` seconds of game time.
class TrailRenderer final : public Component {
public:
    struct Point {
        Vector3 position;  // world space
        double birth = 0;  // game time at which it was recorded
    };

    bool emitting = true;
    /// How long a point stays, in seconds of game time.
    float time = 5.0f;
    float startWidth = 1.0f;  // at the object
    float endWidth = 0.0f;    // at the oldest point
    Color color = Color::white();
    /// How far the object must move before a new point is recorded, world units.
    float minVertexDistance = 0.1f;

    /// Removes every recorded point.
    void Clear() { points_.clear(); }
    /// Oldest first.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return int(points_.size()); }

    /// After the frame's movement, so the trail ends where the object is drawn.
    void LateUpdate() override;

private:
    std::vector<Point> points_;
};

}  // namespace engine
