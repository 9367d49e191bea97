#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

/// One named parameter of an animation state machine and its current value (only the member
/// of its type is meaningful).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0.0f;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers
};

/// An object's animation state machine as the game sees it: named bool, int, float and trigger
/// parameters, the current state's name and the playback speed. There are no clips: the
/// renderer and the sim trace read the parameters and the state to show what the object does.
///
/// A parameter comes into being the first time it is set, with that setter's type. Reading a
/// parameter that was never set gives the type's default (0, false) quietly, as a state machine
/// whose parameter has not been touched would. Using a parameter as a different type from the
/// one it was created with is a content mistake: it is logged and the call is refused.
class Animator final : public Component {
public:
    /// Playback speed multiplier of the state machine.
    float speed = 1.0f;
    /// Whether the animation's root motion moves the object (see deltaPosition).
    bool applyRootMotion = false;
    /// The name of the state machine this object runs (for the renderer and traces); may be empty.
    std::string controller;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    /// Sets the trigger; it stays set until ResetTrigger or ConsumeTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    /// True once for a set trigger, which it resets (what a state transition does with it).
    bool ConsumeTrigger(const std::string& name);

    /// Jumps to the named state.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return currentState_; }

    /// The root displacement of the current animation this frame. Without clips there is none:
    /// always zero, so root motion never moves a body on its own.
    Vector3 deltaPosition() const { return Vector3::zero(); }

    /// Every parameter in the order it was first set.
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    /// The parameter of that name, or null when it was never set.
    const AnimatorParameter* FindParameter(const std::string& name) const;

private:
    // The parameter for a write of `type`: created when new, null (after a log line) when it
    // exists with another type.
    AnimatorParameter* Writable(const std::string& name, AnimatorParameterType type);
    // The parameter for a read of `type`, or null when never set; logs a type mismatch.
    const AnimatorParameter* Readable(const std::string& name, AnimatorParameterType type) const;
    void ReportMismatch(const AnimatorParameter& p, AnimatorParameterType used) const;

    std::vector<AnimatorParameter> parameters_;
    std::string currentState_;
};

}  // namespace engine
