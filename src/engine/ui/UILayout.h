#pragma once

#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;

/// Where a UI object's rectangle is: `rect` in the object's own units, and the mapping of
/// those units to its canvas's units (canvas = offset + local × scale).
struct UIFrame {
    Rect rect;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};

    Vector2 ToCanvas(Vector2 local) const { return offset + local * scale; }
    /// A rectangle in these local units, in canvas units (a negative scale flips it, the result
    /// keeps a positive size).
    Rect ToCanvas(const Rect& local) const;
};

/// UI layout shared by RectTransform, the UI system and the renderer.
class UILayout {
public:
    /// The outermost canvas on `object` or its ancestors (the one that scales them), or null.
    static Canvas* RootCanvasOf(const GameObject& object);
    /// The frame of a root canvas: its whole extent in canvas units, origin at the lower left.
    static UIFrame CanvasFrame(const Canvas& canvas);
    /// The frame of `child`, whose parent has `parentFrame`.
    static UIFrame ChildFrame(const UIFrame& parentFrame, const GameObject& child);
    /// The frame of `object`, laid out from its root canvas down. Returns that canvas, or null
    /// when there is none (the chain is then laid out from an empty rectangle).
    static Canvas* FrameOf(const GameObject& object, UIFrame& out);
    /// The object's rectangle in screen pixels, or false when no canvas is above it.
    static bool ScreenRectOf(const GameObject& object, Rect& out);
};

}  // namespace engine
