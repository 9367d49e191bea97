/*
 * Registers the mesh component's fields and the primitive shape names with the engine's registry,
 * and turns a shape value back into its name.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Registry.h"

namespace engine {

// Exists only so that its initializer makes the registration call during static initialization. A
// new shape needs an entry here and a matching case in PrimitiveMeshName, or the two name lists
// drift apart.
[[maybe_unused]] static const bool kPrimitiveMeshRegistered =
    Registry::RegisterEnum<PrimitiveMesh>("PrimitiveMesh", {{"Cube", PrimitiveMesh::Cube},
                                                            {"Sphere", PrimitiveMesh::Sphere},
                                                            {"Capsule", PrimitiveMesh::Capsule},
                                                            {"Cylinder", PrimitiveMesh::Cylinder},
                                                            {"Quad", PrimitiveMesh::Quad},
                                                            {"Plane", PrimitiveMesh::Plane}});

REGISTER_COMPONENT(MeshRenderer, "MeshRenderer") {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("color", &MeshRenderer::color);
    t.Field("castShadows", &MeshRenderer::castShadows);
}

const char* PrimitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return "Cube";
        case PrimitiveMesh::Sphere:
            return "Sphere";
        case PrimitiveMesh::Capsule:
            return "Capsule";
        case PrimitiveMesh::Cylinder:
            return "Cylinder";
        case PrimitiveMesh::Quad:
            return "Quad";
        case PrimitiveMesh::Plane:
            return "Plane";
    }
    // Reached only by a value outside the listed shapes, such as a cast integer, so callers get a
    // printable string rather than null.
    return "?";
}

}  // namespace engine
