#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A polyline through `positions`, drawn with a width and colour blended from start to end
/// (a rope, a laser beam, a path preview). The component's own `enabled` shows and hides it.
class LineRenderer final : public Component {
public:
    /// The points, in world space when useWorldSpace, else in the object's local space.
    std::vector<Vector3> positions;
    float startWidth = 1.0f;  // world units
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    /// Whether the last point joins back to the first.
    bool loop = false;

    int positionCount() const { return int(positions.size()); }
    /// Resizes the point list; new points are at the origin. A negative count is logged and
    /// refused.
    void positionCount(int count);
    /// An index outside 0..positionCount()−1 is logged and ignored.
    void SetPosition(int index, const Vector3& position);
    /// The stored point (in the line's own space); zero and a log line for a bad index.
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    /// Both widths at once.
    void SetWidth(float start, float end);
    /// The point in world space, whichever space the line keeps its points in.
    Vector3 WorldPosition(int index) const;

private:
    bool CheckIndex(int index, const char* operation) const;
};

}  // namespace engine
