#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/Registry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

REGISTER_COMPONENT(Button, "Button") {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
    t.Field("onPress", &Button::onPress);
    t.Field("onRelease", &Button::onRelease);
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Button::OnPointerDown(const PointerEventData& data) {
    if (!IsInteractable()) return;
    pressedBy_.push_back(data.pointerId);
    InvokeBindings(onPress, "onPress", *this);
}

void Button::OnPointerUp(const PointerEventData& data) {
    // The release of an accepted press runs even if the button was hidden or made
    // non-interactable meanwhile: a held control (walk left) must always hear its release.
    const auto it = std::find(pressedBy_.begin(), pressedBy_.end(), data.pointerId);
    if (it == pressedBy_.end()) return;
    pressedBy_.erase(it);
    InvokeBindings(onRelease, "onRelease", *this);
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
    if (IsInteractable()) InvokeBindings(onClick, "onClick", *this);
}

std::string Button::ValidateContent() const {
    for (const auto& [list, name] : {std::pair{&onClick, "onClick"}, std::pair{&onPress, "onPress"},
                                     std::pair{&onRelease, "onRelease"}}) {
        std::string problem = ValidateBindings(*list, name);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace engine
