#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace desktop {

/// One thing the UI pass draws, in screen pixels (origin bottom left, y up).
struct UIDrawItem {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    engine::Rect rect;
    /// Final colour: the component's colour, its sprite's tint, the pressed or disabled look
    /// and the canvas groups' alpha.
    engine::Color color;
    // Text only:
    std::string text;
    float pixelSize = 0;  // font size in pixels
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    /// The object that made the item (for tests and debugging).
    const engine::GameObject* source = nullptr;
};

/// Buttons that were pressed recently. A tap can press and release a button between two frames,
/// so isPressed() never shows it; the app notes each press here and the pressed look lasts at
/// least kSeconds and kFrames, long enough to be seen.
class PressFlashes {
public:
    static constexpr double kSeconds = 0.15;
    static constexpr int kFrames = 3;

    /// `now` in seconds of real time; `frame` the frame about to run.
    void Pressed(const engine::GameObject& button, double now, uint64_t frame);
    bool IsFlashing(const engine::GameObject& button, double now, uint64_t frame) const;
    /// Drops flashes that are over.
    void Prune(double now, uint64_t frame);
    /// The button a press at `screenPoint` lands on (the raycast hit or its nearest ancestor
    /// with an interactable Button), or null.
    static const engine::GameObject* ButtonAt(engine::Vector2 screenPoint);

private:
    struct Flash {
        engine::Ref<engine::GameObject> button;
        double at = 0;
        uint64_t frame = 0;
    };
    std::vector<Flash> flashes_;
};

/// The look of a button's image: pressed buttons darken, buttons that refuse presses fade.
engine::Color ButtonTint(engine::Color base, bool pressed, bool interactable);

/// Everything the enabled root canvases of the current world show, in drawing order: canvases by
/// sortingOrder, and within a canvas each object before its children, siblings in order (the
/// reverse of the UI system's hit order). Rectangles come from the engine's own layout
/// (UILayout), so what is drawn is where touches land. `flashes` may be null; `now` and `frame`
/// are the flashes' clock.
std::vector<UIDrawItem> BuildUIDrawList(const PressFlashes* flashes = nullptr, double now = 0,
                                        uint64_t frame = 0);

}  // namespace desktop
