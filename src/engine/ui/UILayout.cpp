/*
 * Lays out UI objects by carrying a frame from the root canvas down to the object. Each frame
 * pairs a rectangle in local units, centred on the pivot, with an offset and scale into canvas
 * units. FrameOf gathers the parent chain upwards, then applies ChildFrame in the opposite order,
 * since a child's frame needs its parent's.
 */
#include "engine/ui/UILayout.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// With scale -1 and offset 100, local x 0 to 40 maps to 100 and 60, and sorting the corners gives
// 60 to 100.
Rect UIFrame::ToCanvas(const Rect& local) const {
    const Vector2 a = ToCanvas(local.min());
    const Vector2 b = ToCanvas(local.max());
    return Rect::MinMax(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Max(a.x, b.x),
                        Mathf::Max(a.y, b.y));
}

Canvas* UILayout::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Overwritten on the way up, so the outermost canvas wins.
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

UIFrame UILayout::CanvasFrame(const Canvas& canvas) {
    UIFrame frame;
    const Vector2 size = canvas.canvasSize();
    frame.rect = Rect(0, 0, size.x, size.y);
    return frame;
}

UIFrame UILayout::ChildFrame(const UIFrame& parentFrame, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parentFrame;
    // Placed in the parent's units, then the child's own units are centred on its pivot.
    const Rect placed = rt->PlaceIn(parentFrame.rect);
    // A child placed at x 10 with width 180 and pivot 0.5 has its pivot point at 100, so its local
    // rectangle runs from -90 to 90.
    const Vector2 pivotPoint = placed.min() + placed.size() * rt->pivot;
    const Vector3 s = child.transform().localScale();
    UIFrame frame;
    frame.rect = Rect(placed.x - pivotPoint.x, placed.y - pivotPoint.y, placed.width, placed.height);
    frame.offset = parentFrame.ToCanvas(pivotPoint);
    // Scales multiply down the chain: a parent at 2 and a child at 0.5 draw the child at 1.
    frame.scale = parentFrame.scale * Vector2(s.x, s.y);
    return frame;
}

Canvas* UILayout::FrameOf(const GameObject& object, UIFrame& out) {
    std::vector<const GameObject*> chain;  // object first, up to the root canvas's object
    Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (Canvas* c = o->GetComponent<Canvas>()) {
            canvas = c;
            // A nested canvas does not end the climb; its object stays in the chain and is laid
            // out like any other child.
            if (c->isRootCanvas()) break;
        }
    }
    UIFrame frame;
    size_t next = chain.size();
    if (canvas) {
        frame = CanvasFrame(*canvas);
        --next;  // the canvas's own object has the canvas frame
    }
    while (next > 0) frame = ChildFrame(frame, *chain[--next]);
    out = frame;
    return canvas;
}

bool UILayout::ScreenRectOf(const GameObject& object, Rect& out) {
    UIFrame frame;
    const Canvas* canvas = FrameOf(object, frame);
    if (!canvas) return false;
    const Rect r = frame.ToCanvas(frame.rect);
    // Raycasts divide screen points by this factor to get canvas units, so multiplying by it gives
    // pixels.
    const float s = canvas->scaleFactor();
    out = Rect(r.x * s, r.y * s, r.width * s, r.height * s);
    return true;
}

}  // namespace engine
