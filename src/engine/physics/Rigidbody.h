#pragma once

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Makes its object's colliders one simulated (or kinematic) body. Simulated bodies fall under
/// gravity (0, −9.81, 0), collide with static shapes and with each other, and write their pose
/// back to the object after each fixed step; a kinematic body follows its object. Can be added
/// at run time and switched between kinematic and simulated at any time.
class Rigidbody final : public Component {
public:
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void useGravity(bool value);
    float mass() const { return mass_; }
    void mass(float value);
    bool freezeRotation() const { return freezeRotation_; }
    void freezeRotation(bool value);
    float drag() const { return drag_; }
    void drag(float value);
    /// Units per second. Zero for a kinematic body.
    Vector3 velocity() const;
    void velocity(const Vector3& value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The settings as scene data names them (read by the loader before the body exists).
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1;
    Vector3 velocity_;
    bool freezeRotation_ = false;
    float drag_ = 0;
};

} // namespace engine
