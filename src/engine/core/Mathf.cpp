#include "engine/core/Mathf.h"

#include <cassert>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void detail::ReportBadIndex(const char* type, int index, int count) {
    Log::Error(std::string(type) + " index " + std::to_string(index) + " is out of range (0 to " +
               std::to_string(count - 1) + ")");
    assert(false && "component index out of range");
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // Chase a stand-in target no further than maxSpeed × smoothTime away, which caps the speed.
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never pass the real target: a step that would cross it lands on it and stops.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

}  // namespace engine
