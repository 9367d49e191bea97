#pragma once

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A view of the world for the renderer and for screen-space maths. The camera looks along its
/// transform's forward (+z in its local space) with its up (+y) at the top of the screen. Screen
/// points are pixels of the world's screen (World::screenWidth/Height), origin at the bottom
/// left, y up; their z is the distance in world units along the view direction. Viewport points
/// are the same with x and y divided by the screen size (0 to 1).
class Camera final : public Component {
public:
    /// Vertical field of view in degrees (perspective only).
    float fieldOfView = 60.0f;
    /// Nearest and farthest drawn distance along the view direction, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in world units (orthographic only).
    float orthographicSize = 5.0f;
    /// What the renderer clears the screen to before this camera draws.
    Color backgroundColor{0.192157f, 0.301961f, 0.47451f, 0.0f};

    /// The first enabled camera on an active object tagged "MainCamera" in the current world
    /// (in the order the cameras were enabled), or null.
    static Camera* main();

    /// Screen size in pixels, from the current world (1280 × 720 without one).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width / height of the screen.
    float aspect() const;

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    /// The world point at `position` (pixels) and `position.z` world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;

    /// World space to the renderer's camera space (OpenGL convention: the camera looks down −z,
    /// so this is the inverse of the camera's position and rotation followed by a flip of z).
    Matrix4x4 worldToCameraMatrix() const;
    /// Camera space to clip space (OpenGL convention) for this camera's projection and the
    /// current screen aspect.
    Matrix4x4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height at one unit of distance (perspective) or in world units
    // (orthographic).
    void HalfExtents(float& halfWidth, float& halfHeight) const;
    Vector3 ViewportToCamera(const Vector3& viewport) const;
    Vector3 CameraToViewport(const Vector3& local) const;
};

}  // namespace engine
