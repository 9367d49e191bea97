#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

/// Places a UI object in its parent's rectangle. The anchors are fractions of the parent's
/// rectangle (0, 0 is its lower-left corner, 1, 1 its upper-right); with both anchors at one
/// point the object has size `sizeDelta` and its pivot sits `anchoredPosition` away from that
/// point; with anchors apart the object stretches with the parent and `sizeDelta` is added to
/// the anchored span. In general:
///
///     anchor span   = parent.min + anchorMin × parent.size  to  parent.min + anchorMax × parent.size
///     size          = span size + sizeDelta
///     pivot point   = span.min + span size × pivot + anchoredPosition
///     rectangle     = pivot point − pivot × size, of that size
///
/// The object's transform scale (x and y) then scales the rectangle about its pivot, and its
/// children with it. Rotations are not applied to UI rectangles. An object under a canvas
/// without a RectTransform fills its parent's rectangle.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in the object's own units, relative to its pivot (so its lower-left corner
    /// is −pivot × size), before any scale.
    Rect rect() const;
    /// The rectangle as drawn, in units of its canvas (origin at the canvas's lower-left
    /// corner), with the scales of the object and its ancestors applied. Without a canvas above
    /// it the parent chain is laid out from an empty rectangle at the origin.
    Rect canvasRect() const;

    /// This rectangle in the coordinates of a parent whose rectangle is `parentRect`, unscaled.
    Rect PlaceIn(const Rect& parentRect) const;

    /// Makes the object `size` units wide (horizontal) or high, keeping its anchors: changes
    /// sizeDelta by what the anchor span does not give.
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
};

}  // namespace engine
