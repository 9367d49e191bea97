#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// The root of a screen-space UI: its descendants are laid out in canvas units and drawn over
/// the 3D view. The canvas scales its units to the screen so that a layout made for
/// `referenceResolution` fits any screen: the scale is a blend, in log space, of the width
/// ratio and the height ratio (0 matches the width, 1 the height, 0.5 the geometric mean). The
/// canvas then spans screen size / scale canvas units, origin at its lower-left corner.
///
/// A canvas inside another canvas is laid out as part of the outer one and does not sort on
/// its own.
class Canvas final : public Component {
public:
    /// Canvases with a higher order are drawn later, over lower ones, and are hit first.
    int sortingOrder = 0;
    /// The screen size the layout was made for, in pixels.
    Vector2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales with the width ratio, 1 with the height ratio; values between blend them.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit on a screen of `screenSize` pixels.
    static float ScaleFor(Vector2 screenSize, Vector2 reference, float match);
    /// Screen pixels per canvas unit on the current world's screen.
    float scaleFactor() const;
    /// The canvas's extent in canvas units: the screen size divided by scaleFactor().
    Vector2 canvasSize() const;
    /// The current world's screen size in pixels (1280 × 720 without a world).
    static Vector2 ScreenSize();

    /// True when no ancestor carries a canvas.
    bool isRootCanvas() const;
    /// The enabled root canvases of the current world in drawing order: ascending sortingOrder,
    /// and for equal orders the one enabled later is drawn later.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

    std::string ValidateContent() const override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
