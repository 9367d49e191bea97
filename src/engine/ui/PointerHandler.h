#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

/// What the UI tells a pointer handler.
struct PointerEventData {
    /// 0 for the mouse, a finger's own id otherwise.
    int pointerId = 0;
    /// Where the pointer is, in screen pixels (origin bottom left, y up).
    Vector2 position;
    /// Where the current (or last) press went down.
    Vector2 pressPosition;
    /// The topmost UI object under the pointer (the raycast hit), if any.
    Ref<GameObject> pointerEnter;
    /// The object that received the press, if any.
    Ref<GameObject> pointerPress;
};

/// Implemented by a component that wants pointer callbacks from the UI. Presses, releases and
/// clicks go to the first object up the parent chain from the hit object that carries an
/// enabled handler (every enabled handler on that object gets the call); enter and exit go to
/// every object the pointer enters or leaves, with their parents. The mouse enters and leaves
/// as it moves; a finger enters when it touches and leaves when it lifts.
///
/// The release goes to the object that got the press, wherever the pointer is then, even if
/// that object was hidden in between, so a press always has its release. The click follows the
/// release only when the pointer is still over the pressed object.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}
    virtual void OnPointerEnter(const PointerEventData& /*data*/) {}
    virtual void OnPointerExit(const PointerEventData& /*data*/) {}
};

}  // namespace engine
