/*
 * Stores the points of a line and gives bounds-checked access to them by index. Reads and writes
 * of single points pass through one shared check that logs bad indices, and the world-space lookup
 * builds on the checked read, so a bad index never touches memory outside the list.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
    t.Field("positions", &LineRenderer::positions);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("loop", &LineRenderer::loop);
}

void LineRenderer::positionCount(int count) {
    // Must come before the cast below, which would turn -1 into an enormous size.
    if (count < 0) {
        Log::Error("LineRenderer on '" + gameObject().name() + "': positionCount " + std::to_string(count) +
                   " is negative");
        return;
    }
    // Shrinking drops points from the end; growing leaves the existing ones unchanged.
    positions.resize(size_t(count));
}

bool LineRenderer::CheckIndex(int index, const char* operation) const {
    // With 3 points, 0 to 2 pass and 3 fails; an empty line refuses every index.
    if (index >= 0 && index < positionCount()) return true;
    Log::Error("LineRenderer on '" + gameObject().name() + "': " + operation + " index " +
               std::to_string(index) + " is out of range (the line has " + std::to_string(positionCount()) +
               " points)");
    return false;
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (CheckIndex(index, "SetPosition")) positions[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return CheckIndex(index, "GetPosition") ? positions[size_t(index)] : Vector3::zero();
}

void LineRenderer::SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
}

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    // For a bad index p is zero, so a local-space line returns the object's own position rather
    // than the world origin.
    return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine
