#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIBinding.h"

namespace engine {

/// An on-screen button. It catches touches over its rectangle (even without an image of its
/// own) and calls its bindings: onPress when a pointer goes down on it, onRelease when that
/// pointer comes up (wherever it is then), and onClick after the release when the pointer is
/// still over the button. Presses are refused while the button, or any canvas group above it,
/// is not interactable; a refused press gets no release either. Each pointer is on its own: one
/// finger may hold a button while another taps a second one, or the same one.
class Button final : public Component, public IPointerHandler {
public:
    bool interactable = true;
    std::vector<UIBinding> onClick;
    std::vector<UIBinding> onPress;
    std::vector<UIBinding> onRelease;

    /// Interactable, active and enabled, and every canvas group above it interactable.
    bool IsInteractable() const;
    /// Whether some pointer holds this button pressed (its press was accepted).
    bool isPressed() const { return !pressedBy_.empty(); }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    std::string ValidateContent() const override;

private:
    std::vector<int> pressedBy_;  // pointer ids whose press ran onPress
};

}  // namespace engine
