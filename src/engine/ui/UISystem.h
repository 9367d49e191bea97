#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;

/// Turns the frame's pointer presses and releases into UI events, at the start of the frame
/// (before the fixed steps and updates, so a button's bindings act in the frame its press
/// arrives; the UI works at time scale 0 too).
///
/// Hit test: the enabled root canvases are tried from the highest sortingOrder down; within a
/// canvas the objects are tried in the reverse of drawing order (later siblings and deeper
/// children are drawn over earlier ones). The first active raycast target whose rectangle holds
/// the point is hit: an enabled Image or Text with raycastTarget, or an enabled Button (a
/// button catches touches over its rectangle by itself). Subtrees under a canvas group that
/// does not block raycasts are skipped, so touches reach what is under them. The hit, its
/// handlers and the buttons then follow the rules of IPointerHandler and Button.
class UISystem final : public WorldModule {
public:
    /// The UI system of the current world, or null.
    static UISystem* Current();

    void BeginFrame() override;

    /// The topmost raycast target at `screenPoint` (pixels, origin bottom left), or null.
    static GameObject* Raycast(Vector2 screenPoint);
    /// The centre of the object's rectangle in screen pixels; false when no canvas is above it.
    /// (The headless runner clicks an object by pressing and releasing a pointer there.)
    static bool ScreenCenterOf(const GameObject& object, Vector2& out);
    /// The object's rectangle in screen pixels, or nothing when no canvas is above it.
    static std::optional<Rect> ScreenRect(const GameObject& object);

    /// The object holding the press of `pointerId`, or null (traces, debugging).
    GameObject* PressedObject(int pointerId) const;

private:
    struct PointerState {
        bool pressed = false;
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> press;               // the object whose handlers got the press
        std::vector<Ref<GameObject>> hover;  // the hovered object and its ancestors, deepest first
    };

    void HandleEvent(const PointerEvent& event);
    void Press(int pointerId, PointerState& state, GameObject* hit);
    void Release(int pointerId, PointerState& state, GameObject* hit);
    void UpdateHover(int pointerId, PointerState& state, GameObject* hit);
    PointerEventData EventData(int pointerId, const PointerState& state, GameObject* hit) const;

    std::map<int, PointerState> pointers_;
    bool mouseSeen_ = false;  // the mouse has reported itself: its hover is kept up to date
};

std::unique_ptr<WorldModule> CreateUISystem();

}  // namespace engine
