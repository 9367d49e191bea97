/*
 * Keeps the list of points behind a moving object and registers the trail's settings by name.
 * LateUpdate first drops expired points, even with emission off, so a stopped trail still runs
 * out, and then adds at most one new point.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

REGISTER_COMPONENT(TrailRenderer, "TrailRenderer") {
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("time", &TrailRenderer::time);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("color", &TrailRenderer::color);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Op("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::LateUpdate() {
    const World* world = World::Current();
    if (!world) return;
    const double now = world->clocks().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.birth >= double(time); });
    if (!emitting) return;
    const Vector3 here = transform().position();
    // The distance runs from the last kept point, so slow movement adds up: in straight steps of
    // 0.04 with a minimum of 0.1, the third step records. An empty list takes the point at once.
    if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance) return;
    points_.push_back({here, now});
}

}  // namespace engine
