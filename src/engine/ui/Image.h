#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Sprite;

/// How an Image fills its rectangle with its sprite.
enum class ImageType : int { Simple, Sliced, Tiled, Filled };

/// A UI rectangle drawn in a colour, with a sprite when it has one. By default it catches
/// touches over its rectangle (see UISystem).
class Image final : public Component {
public:
    /// Tint (or the colour of the whole rectangle without a sprite).
    Color color = Color::white();
    const Sprite* sprite = nullptr;
    /// Whether touches over this image stop here.
    bool raycastTarget = true;
    /// The part shown of a Filled image, 0 to 1 (a gauge).
    float fillAmount = 1.0f;
    ImageType type = ImageType::Simple;
};

}  // namespace engine
