#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UIBinding.h"

namespace engine {

/// A horizontal gauge between minValue and maxValue (level progress, jetpack fuel). Game code
/// may write `value` directly; SetValue also clamps it, rounds it for wholeNumbers and calls
/// onValueChanged when it changed. A binding there without an argument gets the new value
/// when its operation takes a float.
class Slider final : public Component {
public:
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    /// Whether the player may change it; kept for scene data: the game's sliders are gauges,
    /// and the UI does not drag sliders.
    bool interactable = true;
    std::vector<UIBinding> onValueChanged;

    void SetValue(float newValue);
    /// Where `value` lies between minValue and maxValue, 0 to 1 (0 when they are equal).
    float normalizedValue() const;
    void normalizedValue(float fraction);

    std::string ValidateContent() const override;

private:
    float Constrain(float v) const;
};

}  // namespace engine
