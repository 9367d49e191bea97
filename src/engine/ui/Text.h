#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// Where a text sits in its rectangle.
enum class TextAnchor : int {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A UI label. By default touches pass through it to what lies under it (set raycastTarget
/// to make it catch them).
class Text final : public Component {
public:
    std::string text;
    /// Canvas units.
    int fontSize = 14;
    Color color{0.196078f, 0.196078f, 0.196078f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = false;
};

}  // namespace engine
