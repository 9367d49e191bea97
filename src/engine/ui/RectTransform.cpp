/*
 * Computes a UI object's rectangle from its anchors, pivot and size. PlaceIn holds the arithmetic
 * for one parent rectangle, while the other queries ask UILayout for the frame of the whole parent
 * chain, worked out again on each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Registry.h"
#include "engine/ui/UILayout.h"

namespace engine {

REGISTER_COMPONENT(RectTransform, "RectTransform") {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

// For example, in a parent from x 0 to 200, anchors 0 and 1, pivot 0.5 and sizeDelta -20 give
// width 180, pivot point 100 and left edge 10.
Rect RectTransform::PlaceIn(const Rect& parentRect) const {
    const Vector2 spanMin = parentRect.min() + anchorMin * parentRect.size();
    const Vector2 spanMax = parentRect.min() + anchorMax * parentRect.size();
    const Vector2 size = spanMax - spanMin + sizeDelta;
    const Vector2 pivotPoint = spanMin + (spanMax - spanMin) * pivot + anchoredPosition;
    const Vector2 min = pivotPoint - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    UIFrame frame;
    UILayout::FrameOf(gameObject(), frame);
    return frame.rect;
}

Rect RectTransform::canvasRect() const {
    UIFrame frame;
    UILayout::FrameOf(gameObject(), frame);
    return frame.ToCanvas(frame.rect);
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    UIFrame parentFrame;
    // Without a parent the frame keeps its empty rectangle, so the span is zero and sizeDelta
    // becomes the size itself.
    if (const GameObject* parent = gameObject().parent()) UILayout::FrameOf(*parent, parentFrame);
    const Rect& parent = parentFrame.rect;
    // size = anchor span + sizeDelta, so sizeDelta = size − span.
    if (horizontal)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parent.width;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parent.height;
}

}  // namespace engine
