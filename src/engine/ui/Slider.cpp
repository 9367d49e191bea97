/*
 * Keeps a gauge's value within its range and tells its bindings when the value changes. SetValue
 * constrains, compares, stores and then notifies, and setting by fraction takes the same path.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Mathf.h"
#include "engine/scene/Registry.h"

namespace engine {

REGISTER_COMPONENT(Slider, "Slider") {
    t.Field("value", &Slider::value);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("interactable", &Slider::interactable);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Op("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float v) const {
    // The bounds are sorted first, so a slider whose minValue is above its maxValue still clamps
    // to the span between them.
    v = Mathf::Clamp(v, Mathf::Min(minValue, maxValue), Mathf::Max(minValue, maxValue));
    return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::SetValue(float newValue) {
    const float constrained = Constrain(newValue);
    if (constrained == value) return;
    // Stored before the bindings run, so an operation that reads the slider sees the new value.
    value = constrained;
    InvokeBindings(onValueChanged, "onValueChanged", *this, Value(value));
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::normalizedValue(float fraction) {
    SetValue(Mathf::Lerp(minValue, maxValue, fraction));
}

std::string Slider::ValidateContent() const {
    return ValidateBindings(onValueChanged, "onValueChanged", /*passesFloat=*/true);
}

}  // namespace engine
