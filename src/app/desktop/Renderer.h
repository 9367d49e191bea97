#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/Png.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class World;
}  // namespace engine

namespace desktop {

class PressFlashes;
class TextRenderer;
struct UIDrawItem;

/// The sky behind the scene: a gradient from the camera's background colour, with a band of
/// clouds that turns with `rotation`.
struct SkySettings {
    /// The sky material's "_Rotation": degrees about the vertical axis.
    float rotation = 0;
};

/// Draws a world with OpenGL ES 3.0: the sky, every enabled MeshRenderer's primitive in its
/// colour under one directional light and an ambient term (characters as posed figures), the
/// particles of the particle systems, line and trail ribbons, then the UI over it all. Needs a
/// current GL context for its whole life.
class Renderer {
public:
    /// Compiles the shaders and uploads the primitive meshes; null with `error` when the context
    /// cannot. Without a font the UI draws its rectangles but no text (`fontError` says why).
    static std::unique_ptr<Renderer> Create(std::string& error, std::string& fontError);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the current world into the default framebuffer of `width` × `height` pixels.
    /// `flashes` (may be null) with `now` and `frame` give the buttons' pressed look.
    void Draw(engine::World& world, int width, int height, const PressFlashes* flashes, double now,
              uint64_t frame);
    /// The framebuffer as drawn (call before the buffers are swapped).
    bool ReadPixels(int width, int height, RgbImage& out) const;

    SkySettings sky;

private:
    Renderer() = default;
    bool Init(std::string& error);

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    /// A vertex of the unlit passes (particles, ribbons, UI).
    struct FlatVertex {
        float x, y, z;
        float r, g, b, a;
        float u, v;
    };
    /// A mesh to draw, gathered before drawing so transparent ones can be sorted.
    struct MeshDraw {
        int mesh;
        engine::Matrix4x4 model;
        engine::Color color;
        float depth;  // distance along the view, for sorting the transparent ones
    };
    enum FlatMode { kFlatColor = 0, kFlatText = 1, kFlatRound = 2 };

    void Gather(engine::World& world, const engine::Matrix4x4& view);
    void GatherMesh(const engine::MeshRenderer& renderer, const engine::Matrix4x4& view);
    void GatherCharacter(const engine::MeshRenderer& renderer, const engine::Matrix4x4& view);
    void AddMesh(int mesh, const engine::Matrix4x4& model, engine::Color color,
                 const engine::Matrix4x4& view);
    void DrawSky(const engine::Camera* camera, const engine::Matrix4x4& view,
                 const engine::Matrix4x4& projection);
    void DrawMeshes(const std::vector<MeshDraw>& draws, const engine::Matrix4x4& viewProjection,
                    const engine::Vector3& cameraPosition, const engine::Vector3& lightDirection);
    void AddRibbon(const std::vector<engine::Vector3>& points, const std::vector<float>& widths,
                   const std::vector<engine::Color>& colors, bool loop);
    void AddQuad(const engine::Vector3 corners[4], engine::Color color, float u0 = 0, float v0 = 0,
                 float u1 = 1, float v1 = 1);
    void FlushFlat(const engine::Matrix4x4& viewProjection, FlatMode mode, GLuint texture = 0);
    void DrawUI(int width, int height, const std::vector<UIDrawItem>& items);

    GLuint litProgram_ = 0, flatProgram_ = 0, skyProgram_ = 0;
    GLuint emptyVao_ = 0;  // the sky's full-screen triangle needs no vertex data
    std::array<GpuMesh, 6> meshes_{};
    GLuint flatVao_ = 0, flatVbo_ = 0;
    std::unique_ptr<TextRenderer> text_;

    // Per frame.
    std::vector<MeshDraw> opaque_, transparent_;
    std::vector<FlatVertex> flat_;
    engine::Vector3 cameraPosition_, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0}, cameraForward_{0, 0, 1};
    bool warnedNoCamera_ = false;
};

}  // namespace desktop
