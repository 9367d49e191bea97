#include "app/desktop/PrimitiveMeshes.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace desktop {

using engine::Vector3;

namespace {

constexpr int kSegments = 24;  // around the round shapes
constexpr int kRings = 12;     // from pole to pole of a sphere

void AddQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    const auto base = uint16_t(m.positions.size());
    for (const Vector3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
    }
    m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                       uint16_t(base + 3)});
}

MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    // Each face seen from outside, corners counter-clockwise.
    AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution about y: `profile` gives (radius, y) and the outward normal in the
// (r, y) plane for each ring, from the bottom up.
struct ProfilePoint {
    float radius, y, normalR, normalY;
};

MeshData Revolve(const std::vector<ProfilePoint>& profile) {
    MeshData m;
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= kSegments; ++s) {
            const float a = float(s) / kSegments * 2.0f * engine::Mathf::PI;
            const float c = std::cos(a), sn = std::sin(a);
            m.positions.push_back({p.radius * c, p.y, p.radius * sn});
            m.normals.push_back(Vector3(p.normalR * c, p.normalY, p.normalR * sn).normalized());
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r + 1 < int(profile.size()); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto i0 = uint16_t(r * row + s), i1 = uint16_t(i0 + 1);
            const auto j0 = uint16_t(i0 + row), j1 = uint16_t(j0 + 1);
            // Counter-clockwise from outside: the angle grows from +x towards +z.
            m.indices.insert(m.indices.end(), {i0, j0, j1, i0, j1, i1});
        }
    }
    return m;
}

// Rings of a hemisphere cap of `radius` centred at height `centreY`; `upper` picks the top one.
void AddCap(std::vector<ProfilePoint>& profile, float radius, float centreY, bool upper) {
    const int rings = kRings / 2;
    for (int r = 0; r <= rings; ++r) {
        // From the pole to the equator (bottom cap) or the equator to the pole (top cap).
        const float t = float(upper ? r : rings - r) / rings;
        const float angle = t * engine::Mathf::PI * 0.5f;  // 0 at the equator
        const float ny = std::sin(angle) * (upper ? 1.0f : -1.0f);
        const float nr = std::cos(angle);
        profile.push_back({radius * nr, centreY + radius * ny, nr, ny});
    }
}

MeshData Sphere() {
    std::vector<ProfilePoint> profile;
    AddCap(profile, 0.5f, 0, false);
    AddCap(profile, 0.5f, 0, true);
    return Revolve(profile);
}

MeshData Capsule() {
    // Height 2 in all, radius 0.5: a cylinder from −0.5 to 0.5 between two half spheres.
    std::vector<ProfilePoint> profile;
    AddCap(profile, 0.5f, -0.5f, false);
    AddCap(profile, 0.5f, 0.5f, true);
    return Revolve(profile);
}

void AddDisc(MeshData& m, float y, bool up) {
    const auto centre = uint16_t(m.positions.size());
    const Vector3 normal(0, up ? 1.0f : -1.0f, 0);
    m.positions.push_back({0, y, 0});
    m.normals.push_back(normal);
    for (int s = 0; s <= kSegments; ++s) {
        const float a = float(s) / kSegments * 2.0f * engine::Mathf::PI;
        m.positions.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
        m.normals.push_back(normal);
    }
    for (int s = 0; s < kSegments; ++s) {
        const auto a = uint16_t(centre + 1 + s), b = uint16_t(a + 1);
        // Seen from +y the angle from +x towards +z turns clockwise.
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

MeshData Cylinder() {
    MeshData m = Revolve({{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}});
    AddDisc(m, 1.0f, true);
    AddDisc(m, -1.0f, false);
    return m;
}

MeshData Quad() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    return m;
}

MeshData Plane() {
    MeshData m;
    const float h = 5.0f;
    AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    return m;
}

}  // namespace

MeshData BuildPrimitive(engine::PrimitiveMesh mesh) {
    switch (mesh) {
        case engine::PrimitiveMesh::Cube:
            return Cube();
        case engine::PrimitiveMesh::Sphere:
            return Sphere();
        case engine::PrimitiveMesh::Capsule:
            return Capsule();
        case engine::PrimitiveMesh::Cylinder:
            return Cylinder();
        case engine::PrimitiveMesh::Quad:
            return Quad();
        case engine::PrimitiveMesh::Plane:
            return Plane();
    }
    return Cube();
}

}  // namespace desktop
