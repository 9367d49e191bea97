/*
 * Converts points between world, viewport and screen space and builds the view and projection
 * matrices, all from the camera's transform, its lens fields and the current world's screen size.
 * A world point is first brought into the camera's local space, then scaled by the visible half
 * extents to viewport fractions, then multiplied up to pixels; the opposite direction undoes these
 * steps in reverse order. Separately, enabling and disabling maintain a shared list of cameras,
 * which the main camera lookup walks.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

REGISTER_COMPONENT(Camera, "Camera") {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

namespace {

// Enabled cameras in the order they were enabled; a camera leaves the list in OnDisable, which
// always runs before it is deleted.
std::vector<Ref<Camera>>& LiveCameras() {
    // Built on first use and shared by every world in the process, so main() has to filter the
    // entries by world.
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// Points closer to the camera plane than this are pushed out to it, so a point at the camera's
// own depth gives huge but finite screen coordinates instead of a division by zero.
constexpr float kMinDepth = 1e-7f;

// The persistent scene counts as well as the active one, so a main camera kept there is still
// found after the active scene changes.
bool InWorld(const GameObject& object, World& world) {
    const Scene* scene = object.scene();
    return scene == &world.activeScene() || scene == &world.persistentScene();
}

}  // namespace

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (const Ref<Camera>& ref : LiveCameras()) {
        Camera* camera = ref.get();
        if (!camera || !camera->isActiveAndEnabled() || camera->IsDestroying()) continue;
        if (camera->CompareTag("MainCamera") && InWorld(camera->gameObject(), *world)) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    LiveCameras().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& cameras = LiveCameras();
    // Erasing keeps the remaining cameras in order, which main() relies on to pick the earliest
    // enabled one. Refs that no longer hold a camera go in the same pass.
    std::erase_if(cameras, [this](const Ref<Camera>& r) { return r.raw() == this || !r; });
}

int Camera::pixelWidth() const {
    const World* world = World::Current();
    return world ? world->screenWidth() : 1280;
}

int Camera::pixelHeight() const {
    const World* world = World::Current();
    return world ? world->screenHeight() : 720;
}

float Camera::aspect() const {
    // Both sides become float before dividing: 1280 by 720 gives about 1.78, where integer
    // division would give 1.
    return float(pixelWidth()) / float(pixelHeight());
}

void Camera::HalfExtents(float& halfWidth, float& halfHeight) const {
    // At 60 degrees the perspective half height is tan(30°), about 0.577 per unit of distance.
    halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    halfWidth = halfHeight * aspect();
}

Vector3 Camera::CameraToViewport(const Vector3& local) const {
    float halfWidth, halfHeight;
    HalfExtents(halfWidth, halfHeight);
    float x = local.x, y = local.y;
    if (!orthographic) {
        // Perspective: the visible half extents grow linearly with the distance.
        float depth = local.z;
        // The sign is kept, so a point just behind the camera stays behind it. The returned z is
        // the original depth, not the clamped one.
        if (std::fabs(depth) < kMinDepth) depth = depth < 0 ? -kMinDepth : kMinDepth;
        x /= depth;
        y /= depth;
    }
    // Maps -half..+half to 0..1: x equal to halfWidth gives 1, and x of 0 gives 0.5.
    return {0.5f + 0.5f * x / halfWidth, 0.5f + 0.5f * y / halfHeight, local.z};
}

Vector3 Camera::ViewportToCamera(const Vector3& viewport) const {
    float halfWidth, halfHeight;
    HalfExtents(halfWidth, halfHeight);
    float x = (viewport.x * 2.0f - 1.0f) * halfWidth;
    float y = (viewport.y * 2.0f - 1.0f) * halfHeight;
    if (!orthographic) {
        // With a depth of 0 in perspective, x and y collapse to 0, so every viewport point becomes
        // the camera's own position.
        x *= viewport.z;
        y *= viewport.z;
    }
    return {x, y, viewport.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Transform& t = transform();
    // Only position and rotation are undone, not scale, so local.z stays a distance in world
    // units.
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (position - t.position());
    return CameraToViewport(local);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToCamera(position);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    const Vector3 v = WorldToViewportPoint(position);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(
        {position.x / float(pixelWidth()), position.y / float(pixelHeight()), position.z});
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Matrix4x4 worldToLocal =
        Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) * Matrix4x4::Translate(-t.position());
    // The flip is leftmost and so applied last: a point 10 units ahead has local z 10 and ends at
    // -10.
    return Matrix4x4::Scale({1, 1, -1}) * worldToLocal;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect();
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
