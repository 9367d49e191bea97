#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace desktop {

/// Triangles with a normal at each corner, wound counter-clockwise seen from outside.
struct MeshData {
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector3> normals;
    std::vector<uint16_t> indices;
};

/// The built-in shapes at the sizes MeshRenderer documents: a cube of side 1, a sphere of
/// diameter 1, a capsule and a cylinder of height 2 and diameter 1 along y, a quad of side 1
/// facing −z, a plane of side 10 facing +y; all centred on the origin.
MeshData BuildPrimitive(engine::PrimitiveMesh mesh);

}  // namespace desktop
