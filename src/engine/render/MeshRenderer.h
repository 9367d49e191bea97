#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// The built-in shapes a MeshRenderer draws (the game has no model files). Written by name in
/// scene data. Sizes are those of the unit primitives: a cube of side 1, a sphere of diameter 1,
/// a capsule and a cylinder of height 2 and diameter 1 along y, a quad of side 1 facing −z, a
/// plane of side 10 facing +y.
enum class PrimitiveMesh : int { Cube, Sphere, Capsule, Cylinder, Quad, Plane };

const char* PrimitiveMeshName(PrimitiveMesh mesh);

/// Draws a primitive shape with the object's transform in a flat colour.
class MeshRenderer final : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    /// The material colour; game code changes it to show states (a jump zone lights up).
    Color color = Color::white();
    bool castShadows = true;
};

}  // namespace engine
