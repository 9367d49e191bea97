/*
 * Registers the Image component, its fields and the names of its fill types with the scene
 * registry.
 */
#include "engine/ui/Image.h"

#include "engine/scene/Registry.h"

namespace engine {

// Nothing here reads the constant; it exists so that its initialiser makes the RegisterEnum call
// during static initialisation.
[[maybe_unused]] static const bool kImageTypeRegistered =
    Registry::RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                                    {"Sliced", ImageType::Sliced},
                                                    {"Tiled", ImageType::Tiled},
                                                    {"Filled", ImageType::Filled}});

REGISTER_COMPONENT(Image, "Image") {
    t.Field("color", &Image::color);
    t.Field("sprite", &Image::sprite);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("type", &Image::type);
}

}  // namespace engine
