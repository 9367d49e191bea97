/*
 * Adds a sine-based offset to the object's local position and takes it away again. OnEnable checks
 * the settings and resets the clock, LateUpdate advances the clock and works out the next offset,
 * and the position is changed only through ApplyOffset. applied_ holds what was last added, so
 * movement made by other code in between is kept.
 */
#include "game/camera/CameraShaker.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

using namespace engine;

REGISTER_COMPONENT(CameraShaker, "CameraShaker") {
    t.Field("amplitude", &CameraShaker::amplitude);
    t.Field("frequency", &CameraShaker::frequency);
    t.Field("duration", &CameraShaker::duration);
}

namespace {

// y wobbles this many times faster than x: an irrational ratio (the golden ratio) keeps the
// path from closing into a visible loop.
constexpr float kYRateRatio = 1.618034f;
// y starts out of step with x, so the first frames do not move along a diagonal.
constexpr float kYPhase = 1.7f;

}  // namespace

void CameraShaker::OnEnable() {
    // Written as !(x >= 0) rather than x < 0 so that NaN, for which every such comparison is
    // false, is rejected too.
    const bool badAmplitude = !(amplitude >= 0) || !Mathf::IsFinite(amplitude);
    const bool badFrequency = !(frequency >= 0) || !Mathf::IsFinite(frequency);
    const bool badDuration = !(duration >= 0) || !Mathf::IsFinite(duration);
    if (badAmplitude || badFrequency || badDuration) {
        std::ostringstream text;
        text << "CameraShaker on \"" << gameObject().Path() << "\": ";
        if (badAmplitude) text << "amplitude " << amplitude << " ";
        if (badFrequency) text << "frequency " << frequency << " ";
        if (badDuration) text << "duration " << duration << " ";
        text << "must be 0 or more; no shake";
        Log::Error(text.str());
        shaking_ = false;
        return;
    }
    elapsed = 0;
    applied_ = Vector3::zero();
    shaking_ = true;
}

void CameraShaker::LateUpdate() {
    if (!shaking_) return;
    elapsed += Time::deltaTime();
    // Stopping here keeps the fade factor in OffsetAt above 0; past the end it would turn negative
    // and the wobble would grow again.
    if (duration > 0 && elapsed >= duration) {
        ApplyOffset(Vector3::zero());
        shaking_ = false;
        return;
    }
    ApplyOffset(OffsetAt(elapsed));
}

void CameraShaker::OnDisable() {
    ApplyOffset(Vector3::zero());
    shaking_ = false;
}

Vector3 CameraShaker::OffsetAt(float seconds) const {
    // With amplitude 0.15 and duration 2, the strength at 0.5 seconds is 0.15 * 0.75 = 0.1125.
    const float strength = duration > 0 ? amplitude * (1.0f - seconds / duration) : amplitude;
    const float phase = 2.0f * Mathf::PI * frequency * seconds;
    return {strength * Mathf::Sin(phase), strength * Mathf::Sin(phase * kYRateRatio + kYPhase), 0};
}

void CameraShaker::ApplyOffset(const Vector3& next) {
    // The old offset comes off before the new one goes on: x at 5.1 with 0.1 applied and a next of
    // -0.05 becomes 4.95, still around 5.
    transform().localPosition(transform().localPosition() - applied_ + next);
    applied_ = next;
}
