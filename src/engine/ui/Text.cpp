/*
 * Registers the Text component, its fields and the names of its anchor positions with the scene
 * registry.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Registry.h"

namespace engine {

// The initialiser does the work, and the constant only gives it a place to run. A value added to
// TextAnchor needs its own pair here to be registered by name.
[[maybe_unused]] static const bool kTextAnchorRegistered =
    Registry::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                      {"UpperCenter", TextAnchor::UpperCenter},
                                                      {"UpperRight", TextAnchor::UpperRight},
                                                      {"MiddleLeft", TextAnchor::MiddleLeft},
                                                      {"MiddleCenter", TextAnchor::MiddleCenter},
                                                      {"MiddleRight", TextAnchor::MiddleRight},
                                                      {"LowerLeft", TextAnchor::LowerLeft},
                                                      {"LowerCenter", TextAnchor::LowerCenter},
                                                      {"LowerRight", TextAnchor::LowerRight}});

// Each string is the registered name and stands apart from the member pointer, so renaming a C++
// member need not change the name.
REGISTER_COMPONENT(Text, "Text") {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
