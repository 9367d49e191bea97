/*
 * Draws a frame of the game world and its UI with OpenGL, and can read the result back as a
 * picture. A frame runs from the sky through solid meshes, see-through meshes, lines and trails,
 * and particles to the UI, each layer relying on the depth and blend state set before it. Meshes
 * are collected into two lists by opacity, while ribbons, sprites and UI shapes share one vertex
 * batch that must be flushed whenever the shading mode, matrix or texture changes. The camera's
 * axes are stored before collecting, because ribbons are turned towards the viewer as they are
 * built.
 */
#include "app/desktop/Renderer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/CharacterPose.h"
#include "app/desktop/PrimitiveMeshes.h"
#include "app/desktop/TextRenderer.h"
#include "app/desktop/UIDrawList.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace desktop {

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

// ---- shaders ------------------------------------------------------------------------------------

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Lambert light from one direction plus an ambient term and a faint rim, so a shape stands out
// from a background of a similar colour. The normal is turned towards the viewer, so quads and
// planes read the same from both sides.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    if (dot(n, v) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    vec3 lit = uColor.rgb * (0.5 + 0.6 * diffuse) + vec3(rim);
    fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
}
)";

// The three inputs match the fields of FlatVertex as Init describes them: 3 floats of position, 4
// of colour, 2 of texture coordinates. There is no model matrix, so the positions must already be
// in world or screen space.
const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Mode 0: the vertex colour; 1: text (the texture's coverage times the colour); 2: a soft round
// particle.
const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).a);
    } else if (uMode == 2) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        if (d > 1.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, d)));
    } else {
        fragColor = vColor;
    }
}
)";

// One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole screen, and the parts
// outside are clipped. The corners come from gl_VertexID, so no vertex buffer is needed.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// A gradient from the horizon to the zenith, a little darker below the horizon, with soft
// clouds above it (value noise, periodic around the horizon so it has no seam) that turn with
// the sky's rotation.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uRotation;
out vec4 fragColor;
const float kAround = 24.0;  // noise cells around the horizon
float hash(vec2 p) {
    p.x = mod(p.x, kAround);
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), u.x),
               u.y);
}
float clouds(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int k = 0; k < 4; ++k) {
        v += a * noise(p);
        p = p * 2.0;
        a *= 0.5;
    }
    return v;
}
void main() {
    vec4 p = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w);
    float elevation = asin(clamp(dir.y, -1.0, 1.0));
    vec3 color = elevation >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.7, elevation))
                                  : mix(uHorizon, uGround, smoothstep(0.0, 0.3, -elevation));
    float turn = fract((atan(dir.x, dir.z) + radians(uRotation)) / 6.2831853);
    float band = smoothstep(0.02, 0.12, elevation) * (1.0 - smoothstep(0.45, 0.8, elevation));
    float c = clouds(vec2(turn * kAround, elevation * 9.0));
    float cloud = band * smoothstep(0.48, 0.72, c);
    fragColor = vec4(mix(color, vec3(1.0), cloud * 0.5), 1.0);
}
)";

// Returns 0 with `error` filled when the source does not compile; otherwise the caller owns the
// shader and must delete it.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller must delete, or 0 with `error` filled; the shaders are released on
// each way out.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps a deleted shader alive while it is attached to a program, so both can be given up
    // here whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// GL gives -1 for a name the program does not use, and setting uniform -1 does nothing, so a
// misspelt name goes unnoticed.
GLint U(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

// ---- maths --------------------------------------------------------------------------------------

// The object's world matrix, composed from its parents' local transforms (exact also under a
// rotated parent with an uneven scale, which a world position, rotation and scale cannot say).
Matrix4x4 WorldMatrix(const engine::Transform& t) {
    // Each parent is multiplied on the left: for a child in a parent in a grandparent the result
    // is grandparent * parent * child, which applies the child's own transform first.
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) {
        m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    }
    return m;
}

// The inverse transpose of the upper 3 × 3 part, for normals, column-major.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // A shape stretched to twice its width needs the x part of its normals halved, not doubled, to
    // stay perpendicular to the surface. The lengths come out wrong, but the fragment shader
    // normalises them. Row 1 of column 2 lands in out[7].
    const Matrix4x4 n = model.inverse().transpose();
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n(r, c);
    }
}

// Only the colour is scaled; alpha stays, so darkening a colour never makes it see-through.
Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// How far in front of the camera a world point is (camera space looks down −z).
float ViewDepth(const Matrix4x4& view, const Vector3& p) {
    return -view.MultiplyPoint3x4(p).z;
}

// Vectors shorter than about a millionth have no usable direction, and dividing by their length
// could give infinities. The fallback is returned as it is, so it should already have length 1.
Vector3 SafeNormal(const Vector3& v, const Vector3& fallback) {
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : fallback;
}

// Colour for a figure part.
Color PartColor(PartTint tint, Color body) {
    // Each tint keeps the body's alpha, so a see-through figure is see-through in its eyes and
    // limbs too.
    switch (tint) {
        case PartTint::Body:
            return body;
        case PartTint::Limb:
            return Scaled(body, 0.72f);
        case PartTint::EyeWhite:
            return {0.97f, 0.97f, 0.97f, body.a};
        case PartTint::Dark:
            return {0.08f, 0.08f, 0.1f, body.a};
    }
    return body;
}

// Calls `fn` for every component of the active and the persistent scene on active objects.
template <class Fn>
void ForEachLiveComponent(engine::World& world, Fn&& fn) {
    // The lambda receives itself as an argument because it has no name of its own to recurse with.
    // An inactive object ends the walk for its whole subtree. `fn` runs in the middle of the walk,
    // and the callbacks in use only read the scene.
    auto walk = [&](auto&& self, const engine::GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (c->isActiveAndEnabled()) fn(*c);
        }
        for (const auto& child : o.children()) self(self, *child);
    };
    for (engine::Scene* scene : {&world.activeScene(), &world.persistentScene()}) {
        for (const auto& root : scene->roots()) walk(walk, *root);
    }
}

}  // namespace

// ---- setup --------------------------------------------------------------------------------------

std::unique_ptr<Renderer> Renderer::Create(std::string& error, std::string& fontError) {
    // Only a failed Init makes this return null. A missing font is reported through `fontError`
    // and leaves a working renderer whose UI shows rectangles without text.
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->Init(error)) return nullptr;
    renderer->text_ = TextRenderer::Open(fontError);
    return renderer;
}

// Needs a current GL context. The first failure stops the setup with `error` filled.
bool Renderer::Init(std::string& error) {
    litProgram_ = Link(kLitVertex, kLitFragment, error);
    if (!litProgram_) return false;
    flatProgram_ = Link(kFlatVertex, kFlatFragment, error);
    if (!flatProgram_) return false;
    skyProgram_ = Link(kSkyVertex, kSkyFragment, error);
    if (!skyProgram_) return false;
    glGenVertexArrays(1, &emptyVao_);

    // The loop index doubles as the PrimitiveMesh value, and DrawMeshes later indexes with that
    // same value. The enum must therefore count up from 0 without gaps and fit the size of
    // `meshes_`.
    for (int i = 0; i < int(meshes_.size()); ++i) {
        const MeshData data = BuildPrimitive(engine::PrimitiveMesh(i));
        std::vector<float> interleaved;
        interleaved.reserve(data.positions.size() * 6);
        for (size_t v = 0; v < data.positions.size(); ++v) {
            const Vector3 &p = data.positions[v], &n = data.normals[v];
            // Each vertex takes 6 floats, position then normal, so the stride is 24 bytes and the
            // normal starts at byte 12.
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        GpuMesh& m = meshes_[size_t(i)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The vertex array remembers this index buffer, which is why it is bound while m.vao is;
        // DrawMeshes then has to bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        m.count = GLsizei(data.indices.size());
    }

    glGenVertexArrays(1, &flatVao_);
    glBindVertexArray(flatVao_);
    glGenBuffers(1, &flatVbo_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this must come
    // before the attributes are described. The buffer gets its contents in FlushFlat.
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    // Texture coordinates follow 3 floats of position and 4 of colour, so they start at float 7. A
    // change to FlatVertex must be repeated in these offsets.
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(7 * sizeof(float)));
    glBindVertexArray(0);

    // GL holds an error until it is asked for, so one raised earlier by other code would also be
    // reported here.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// The GL context must still be current here, since the delete calls act on it.
Renderer::~Renderer() {
    text_.reset();
    for (GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &flatVbo_);
    glDeleteVertexArrays(1, &flatVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(flatProgram_);
    glDeleteProgram(skyProgram_);
}

// ---- the frame ----------------------------------------------------------------------------------

void Renderer::Draw(engine::World& world, int width, int height, const PressFlashes* flashes, double now,
                    uint64_t frame) {
    glViewport(0, 0, width, height);
    // Quads, planes and ribbons are seen from both sides, so back faces must be drawn.
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask: with writing off, the last frame's depths would stay and hide
    // this frame's shapes.
    glDepthMask(GL_TRUE);
    glClearColor(0.3f, 0.3f, 0.35f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const engine::Camera* camera = engine::Camera::main();
    // The flag limits this to one warning per renderer instead of one per frame.
    if (!camera && !warnedNoCamera_) {
        engine::Log::Warning("No main camera in the scene: only the UI is drawn");
        warnedNoCamera_ = true;
    }
    if (camera) {
        const engine::Transform& ct = camera->transform();
        // AddRibbon and the particle sprites read these members, so they must be set before Gather
        // runs.
        cameraPosition_ = ct.position();
        cameraRight_ = ct.right();
        cameraUp_ = ct.up();
        cameraForward_ = ct.forward();
        const Matrix4x4 view = camera->worldToCameraMatrix();
        const Matrix4x4 projection = camera->projectionMatrix();
        const Matrix4x4 viewProjection = projection * view;

        // The sky comes first and leaves no depth behind, so shapes drawn later cover it at
        // whatever distance they are.
        DrawSky(camera, view, projection);
        Gather(world, view);

        // This is the direction in which the light travels, from the sun to the scene; the shader
        // negates it. The fixed angles serve scenes that have no object named "Directional Light".
        Vector3 light = Quaternion::Euler(50, -30, 0) * Vector3::forward();
        if (engine::GameObject* sun = world.FindObject("Directional Light"))
            light = sun->transform().forward();
        light = SafeNormal(light, Vector3(0, -1, 0));

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Solid shapes go first and write their depth, which then hides the see-through shapes,
        // ribbons and particles behind them.
        DrawMeshes(opaque_, viewProjection, cameraPosition_, light);
        // See-through shapes far to near, over the solid ones, without hiding each other.
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested from here on but no longer written, for see-through meshes,
        // ribbons and particles alike.
        glDepthMask(GL_FALSE);
        DrawMeshes(transparent_, viewProjection, cameraPosition_, light);
        // The batch has to be emptied before the particles are added: a flush draws everything in
        // it with one mode, and ribbons drawn as round sprites would come out wrong.
        FlushFlat(viewProjection, kFlatColor);  // lines and trails, gathered above

        // Particles: round soft sprites facing the camera, fading over their lifetime.
        ForEachLiveComponent(world, [&](engine::Component& c) {
            const auto* ps = dynamic_cast<const engine::ParticleSystem*>(&c);
            if (!ps) return;
            for (const engine::Particle& p : ps->particles()) {
                const float half = p.size * 0.5f;
                // A particle aged 0.5 of a lifetime of 2 keeps 0.75 of its alpha. A lifetime of 0
                // would divide by zero, so such a particle is shown at full strength.
                const float life = p.lifetime > 0 ? engine::Mathf::Clamp01(1 - p.age / p.lifetime) : 1;
                Color color = p.color;
                color.a *= life;
                // Half the size goes each way from the centre along the camera's own axes, so the
                // sprite stays square to the view however the camera is tilted.
                const Vector3 r = cameraRight_ * half, u = cameraUp_ * half;
                const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                            p.position - r + u};
                AddQuad(corners, color);
            }
        });
        FlushFlat(viewProjection, kFlatRound);
        glDepthMask(GL_TRUE);
    }

    // The UI lies over the world whatever its depth. Blending is set again because without a
    // camera the block above, which turns it on, is skipped.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawUI(width, height, BuildUIDrawList(flashes, now, frame));
    if (text_) text_->EndFrame();
    glBindVertexArray(0);
}

void Renderer::DrawSky(const engine::Camera* camera, const Matrix4x4& view, const Matrix4x4& projection) {
    Matrix4x4 rotationOnly = view;
    // Without its translation the view only turns, so the sky stays equally far away wherever the
    // camera moves. The inverse then takes a screen point straight to a direction from the camera.
    rotationOnly(0, 3) = rotationOnly(1, 3) = rotationOnly(2, 3) = 0;
    const Matrix4x4 inverse = (projection * rotationOnly).inverse();
    const Color bg = camera->backgroundColor;
    // The three tones derive from the camera's background. For a red of 0.4 the zenith gets 0.312,
    // the horizon 0.67 and the ground 0.436, so the horizon is the brightest band.
    const Color zenith = Scaled(bg, 0.78f);
    const Color horizon = Color::Lerp(bg, Color::white(), 0.45f);
    const Color ground = Color::Lerp(Scaled(bg, 0.7f), horizon, 0.4f);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(U(skyProgram_, "uInverseViewProjection"), 1, GL_FALSE, inverse.m);
    glUniform3f(U(skyProgram_, "uZenith"), zenith.r, zenith.g, zenith.b);
    glUniform3f(U(skyProgram_, "uHorizon"), horizon.r, horizon.g, horizon.b);
    glUniform3f(U(skyProgram_, "uGround"), ground.r, ground.g, ground.b);
    // In degrees; the shader converts it to radians.
    glUniform1f(U(skyProgram_, "uRotation"), sky.rotation);
    // With no attributes enabled in this vertex array, the draw reads nothing left over from an
    // earlier mesh.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Writing must be back on before the solid meshes are drawn. The depth test and blending stay
    // off, and Draw sets both after this call.
    glDepthMask(GL_TRUE);
}

void Renderer::Gather(engine::World& world, const Matrix4x4& view) {
    // The lists belong to one frame: without clearing them, shapes of the previous frame would be
    // drawn again at their old places.
    opaque_.clear();
    transparent_.clear();
    flat_.clear();
    ForEachLiveComponent(world, [&](engine::Component& c) {
        if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&c)) {
            GatherMesh(*mesh, view);
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(&c)) {
            const int n = line->positionCount();
            // Leaves only this component, not the walk. A single point has no direction, and n - 1
            // would be a zero divisor below.
            if (n < 2) return;
            std::vector<Vector3> points;
            std::vector<float> widths;
            std::vector<Color> colors;
            for (int i = 0; i < n; ++i) {
                // Width and colour change by point number, not by distance: the second of five
                // points is at 0.25, however far it lies from the first.
                const float t = float(i) / float(n - 1);
                points.push_back(line->WorldPosition(i));
                widths.push_back(engine::Mathf::Lerp(line->startWidth, line->endWidth, t));
                colors.push_back(Color::Lerp(line->startColor, line->endColor, t));
            }
            AddRibbon(points, widths, colors, line->loop);
        } else if (const auto* trail = dynamic_cast<const engine::TrailRenderer*>(&c)) {
            std::vector<Vector3> points;
            for (const engine::TrailRenderer::Point& p : trail->points()) points.push_back(p.position);
            // The trail ends at the object even between recorded points.
            const Vector3 here = trail->transform().position();
            // The object's place is added only when it is more than 0.001 units from the last
            // point; closer than that, the extra segment would have practically no length.
            if (points.empty() || (points.back() - here).sqrMagnitude() > 1e-6f) points.push_back(here);
            const size_t n = points.size();
            if (n < 2) return;
            std::vector<float> widths;
            std::vector<Color> colors;
            for (size_t i = 0; i < n; ++i) {
                const float t = float(i) / float(n - 1);  // 0 at the oldest point, 1 at the object
                // The end width comes first because t starts at the oldest point. Alpha grows with
                // t as well, so the tail fades out completely while the object's end has the full
                // colour.
                widths.push_back(engine::Mathf::Lerp(trail->endWidth, trail->startWidth, t));
                Color color = trail->color;
                color.a *= t;
                colors.push_back(color);
            }
            AddRibbon(points, widths, colors, false);
        }
    });
}

void Renderer::AddMesh(int mesh, const Matrix4x4& model, Color color, const Matrix4x4& view) {
    // The sorting depth is that of the shape's origin, one value for the whole shape, so large
    // see-through shapes that cross each other are ordered by their origins alone.
    const MeshDraw draw{mesh, model, color, ViewDepth(view, model.MultiplyPoint3x4(Vector3::zero()))};
    // An alpha a rounding error below 1 still counts as solid, which spares the shape the sorting
    // and lets it write depth.
    if (color.a < 0.999f)
        transparent_.push_back(draw);
    else
        opaque_.push_back(draw);
}

void Renderer::GatherMesh(const engine::MeshRenderer& renderer, const Matrix4x4& view) {
    const engine::GameObject& o = renderer.gameObject();
    // Fully transparent shapes are left out here, before any matrix is computed for them.
    if (renderer.color.a <= 0.0f) return;
    // An object with both an animator and a character controller is drawn as a posed figure made
    // of several parts in place of its single mesh.
    if (o.GetComponent<engine::Animator>() && o.GetComponent<engine::CharacterController>()) {
        GatherCharacter(renderer, view);
        return;
    }
    AddMesh(int(renderer.mesh), WorldMatrix(renderer.transform()), renderer.color, view);
}

// Both components are used without a null check, so call this only after the test in GatherMesh.
void Renderer::GatherCharacter(const engine::MeshRenderer& renderer, const Matrix4x4& view) {
    const engine::GameObject& o = renderer.gameObject();
    const engine::Transform& t = o.transform();
    const auto* controller = o.GetComponent<engine::CharacterController>();
    const CharacterState state = CharacterState::From(*o.GetComponent<engine::Animator>(), o);
    const Vector3 scale = t.lossyScale();
    // Mirrored objects have negative scales, but sizes must stay positive. With height 2, radius
    // 0.5 and scale (1, 2, -1.5), the capsule is 4 high with a radius of 0.75. Below, a height
    // less than the diameter counts as the diameter, as a capsule cannot be shorter than its two
    // half spheres.
    const float height = controller->height * std::fabs(scale.y);
    const float radius = controller->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    // The figure stands on the bottom of its capsule.
    const Vector3 base =
        t.TransformPoint(controller->center) - Vector3(0, std::max(height, 2 * radius) * 0.5f, 0);
    Color body = renderer.color;
    // Both ends of the blend have the body's alpha, so a dead figure turns halfway to grey without
    // becoming more or less see-through.
    if (state.dead) body = Color::Lerp(body, Color(0.5f, 0.5f, 0.5f, body.a), 0.5f);
    // The object's own rotation is not applied to the parts here: their positions and rotations
    // are used as PoseFigure returns them, offset only by the base.
    for (const FigurePart& part : PoseFigure(state, radius, height, renderer.mesh)) {
        AddMesh(int(part.mesh), Matrix4x4::TRS(base + part.position, part.rotation, part.scale),
                PartColor(part.tint, body), view);
    }
}

// Draws the list in the order given. The caller chooses the depth and blend state, which is how
// one method serves both solid and see-through shapes.
void Renderer::DrawMeshes(const std::vector<MeshDraw>& draws, const Matrix4x4& viewProjection,
                          const Vector3& cameraPosition, const Vector3& lightDirection) {
    if (draws.empty()) return;
    glUseProgram(litProgram_);
    glUniformMatrix4fv(U(litProgram_, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform3f(U(litProgram_, "uLightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(U(litProgram_, "uCameraPosition"), cameraPosition.x, cameraPosition.y, cameraPosition.z);
    // These three change for each shape, so their locations are looked up once before the loop.
    const GLint model = U(litProgram_, "uModel"), normal = U(litProgram_, "uNormalMatrix"),
                color = U(litProgram_, "uColor");
    for (const MeshDraw& d : draws) {
        const GpuMesh& m = meshes_[size_t(d.mesh)];
        float n[9];
        NormalMatrix(d.model, n);
        glUniformMatrix4fv(model, 1, GL_FALSE, d.model.m);
        glUniformMatrix3fv(normal, 1, GL_FALSE, n);
        glUniform4f(color, d.color.r, d.color.g, d.color.b, d.color.a);
        glBindVertexArray(m.vao);
        // The null pointer means offset 0 in the index buffer held by the vertex array, and the
        // index type must match the uint16_t indices uploaded in Init.
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
    }
}

// The corners must go around the edge, as the quad is split into triangles 0-1-2 and 0-2-3. (u0,
// v0) belongs to corner 0 and (u1, v1) to corner 2. Nothing is drawn until FlushFlat.
void Renderer::AddQuad(const Vector3 corners[4], Color color, float u0, float v0, float u1, float v1) {
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vector3& p = corners[i];
        flat_.push_back({p.x, p.y, p.z, color.r, color.g, color.b, color.a, uv[i][0], uv[i][1]});
    }
}

// Builds a flat band facing the camera and adds it to the batch. Needs at least two points, with a
// width and a colour for each.
void Renderer::AddRibbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                         const std::vector<Color>& colors, bool loop) {
    const size_t n = points.size();
    std::vector<Vector3> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // Across the ribbon: perpendicular to its direction here and to the view.
        const Vector3 prev = (i > 0) ? points[i - 1] : (loop ? points[n - 1] : points[i]);
        // An inner point takes its direction from both neighbours, so adjoining segments share an
        // edge and leave no gap at a bend. The ends of an open ribbon use their one neighbour; a
        // loop wraps around.
        const Vector3 next = (i + 1 < n) ? points[i + 1] : (loop ? points[0] : points[i]);
        // When the neighbours coincide there is no direction, and the camera's right stands in. In
        // the next step a ribbon running straight along the view has no sideways direction either,
        // and the camera's up is used.
        const Vector3 along = SafeNormal(next - prev, cameraRight_);
        const Vector3 side =
            SafeNormal(Vector3::Cross(along, cameraForward_), cameraUp_) * (widths[i] * 0.5f);
        left[i] = points[i] - side;
        right[i] = points[i] + side;
    }
    // Four points make 4 segments in a loop, the last from point 3 back to point 0, and 3 segments
    // otherwise.
    const size_t segments = loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const Color &a = colors[i], &b = colors[j];
        const Vector3 q[6] = {left[i], right[i], right[j], left[i], right[j], left[j]};
        // The colours follow the corners of the two triangles: `a` at this point, `b` at the next,
        // so GL blends them along the segment.
        const Color c[6] = {a, a, b, a, b, b};
        for (int k = 0; k < 6; ++k) {
            flat_.push_back({q[k].x, q[k].y, q[k].z, c[k].r, c[k].g, c[k].b, c[k].a, 0, 0});
        }
    }
}

// Draws the batch in one call and empties it. Everything in it gets the same matrix, mode and
// texture, so callers must flush before any of these changes.
void Renderer::FlushFlat(const Matrix4x4& viewProjection, FlatMode mode, GLuint texture) {
    if (flat_.empty()) return;
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(U(flatProgram_, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform1i(U(flatProgram_, "uMode"), mode);
    // The sampler takes the number of the texture unit, 0 for GL_TEXTURE0, not the texture's own
    // id.
    glUniform1i(U(flatProgram_, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    // Replacing the whole storage lets the driver hand out new memory while an earlier flush may
    // still be reading the old, instead of waiting for it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat_.size() * sizeof(FlatVertex)), flat_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(flat_.size()));
    flat_.clear();
}

void Renderer::DrawUI(int width, int height, const std::vector<UIDrawItem>& items) {
    // One unit is one pixel, with the origin at the bottom left and y up.
    const Matrix4x4 ortho = Matrix4x4::Ortho(0, float(width), 0, float(height), -1, 1);
    // Rectangles batch together; each text flushes them first, so the drawing order holds.
    for (const UIDrawItem& item : items) {
        const engine::Rect& r = item.rect;
        if (item.kind == UIDrawItem::Kind::Rect) {
            const Vector3 corners[4] = {
                {r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
            AddQuad(corners, item.color);
            continue;
        }
        if (!text_) continue;
        // The alignment counts three to a row from the top left: 5 gives column 2 and row 1, the
        // right edge at middle height.
        const int column = int(item.alignment) % 3, row = int(item.alignment) / 3;
        const TextTexture* tex =
            text_->Get(item.text, int(std::lround(item.pixelSize)), int(std::lround(r.width)), column);
        if (!tex) continue;
        FlushFlat(ortho, kFlatColor);
        const float w = float(tex->width), h = float(tex->height);
        // In a box 200 wide starting at x = 10, a text 50 wide starts at 10, 85 or 160 for left,
        // centre and right. With y up, the top row hangs from yMax.
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
        float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
        // Whole pixels keep the letters sharp.
        x = std::round(x);
        y = std::round(y);
        // The texture's first row is the text's top.
        const Vector3 corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
        // v runs from 1 at the bottom corners to 0 at the top ones, which puts the texture's first
        // row uppermost.
        AddQuad(corners, item.color, 0, 1, 1, 0);
        FlushFlat(ortho, kFlatText, tex->texture);
    }
    // Draws the rectangles that came after the last text; no later item would flush them.
    FlushFlat(ortho, kFlatColor);
}

// Reads the framebuffer that is bound now, so call it after Draw and before the buffers are
// swapped, when the back buffer's contents become undefined.
bool Renderer::ReadPixels(int width, int height, RgbImage& out) const {
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // Rows must arrive without padding, since the copy below steps by exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height) * 3);
    // GL's rows start at the bottom, a picture's at the top.
    for (int y = 0; y < height; ++y) {
        // In a picture 3 rows high, row 0 is taken from GL's row 2.
        const uint8_t* src = &rgba[size_t(height - 1 - y) * size_t(width) * 4];
        uint8_t* dst = &out.pixels[size_t(y) * size_t(width) * 3];
        // Four bytes are read and three written per pixel; alpha is dropped, as RgbImage has no
        // place for it.
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

}  // namespace desktop
