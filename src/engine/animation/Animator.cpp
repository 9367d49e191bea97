/*
 * Keeps an object's animation parameters in a flat list searched by name, and the current state as
 * plain text. Setters go through Writable, which creates a missing parameter with the setter's
 * type; getters go through Readable, which leaves the list as it is. Both compare types first, so
 * a call of the wrong type ends in a logged warning and no change. Triggers share boolValue with
 * bools but keep a type of their own, so SetBool cannot set a trigger.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {

REGISTER_COMPONENT(Animator, "Animator") {
    t.Field("speed", &Animator::speed);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Field("controller", &Animator::controller);
    // Animation events and UI bindings call these by name with one text argument.
    t.Op("Play", &Animator::Play);
    t.Op("SetTrigger", &Animator::SetTrigger);
    t.Op("ResetTrigger", &Animator::ResetTrigger);
}

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}

// The result points into parameters_, so it holds only until a setter adds another parameter and
// the vector may reallocate.
const AnimatorParameter* Animator::FindParameter(const std::string& name) const {
    for (const AnimatorParameter& p : parameters_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Animator::ReportMismatch(const AnimatorParameter& p, AnimatorParameterType used) const {
    Log::Warning("Animator on '" + gameObject().name() + "': parameter \"" + p.name + "\" is a " +
                 AnimatorParameterTypeName(p.type) + ", not a " + AnimatorParameterTypeName(used));
}

// The name alone decides the match, so a name never gets a second entry with another type.
AnimatorParameter* Animator::Writable(const std::string& name, AnimatorParameterType type) {
    for (AnimatorParameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        ReportMismatch(p, type);
        return nullptr;
    }
    AnimatorParameter& created = parameters_.emplace_back();
    created.name = name;
    created.type = type;
    return &created;
}

const AnimatorParameter* Animator::Readable(const std::string& name, AnimatorParameterType type) const {
    const AnimatorParameter* p = FindParameter(name);
    // A null for a parameter that was never set passes through without a log line; only an
    // existing one of another type is reported.
    if (!p || p->type == type) return p;
    ReportMismatch(*p, type);
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

bool Animator::GetBool(const std::string& name) const {
    const AnimatorParameter* p = Readable(name, AnimatorParameterType::Bool);
    return p && p->boolValue;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Int)) p->intValue = value;
}

int Animator::GetInteger(const std::string& name) const {
    const AnimatorParameter* p = Readable(name, AnimatorParameterType::Int);
    return p ? p->intValue : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Float)) p->floatValue = value;
}

float Animator::GetFloat(const std::string& name) const {
    const AnimatorParameter* p = Readable(name, AnimatorParameterType::Float);
    return p ? p->floatValue : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

// Resetting a trigger that was never set creates it, unset, and it then shows up in parameters().
void Animator::ResetTrigger(const std::string& name) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

bool Animator::GetTrigger(const std::string& name) const {
    const AnimatorParameter* p = Readable(name, AnimatorParameterType::Trigger);
    return p && p->boolValue;
}

bool Animator::ConsumeTrigger(const std::string& name) {
    // Looks the name up first because Writable would create a missing trigger, and merely asking
    // must not add one.
    const AnimatorParameter* found = FindParameter(name);
    if (!found) return false;
    // Writable gives the type check and write access in one step. After one SetTrigger, two calls
    // here return true, then false.
    AnimatorParameter* p = Writable(name, AnimatorParameterType::Trigger);
    if (!p || !p->boolValue) return false;
    p->boolValue = false;
    return true;
}

// Stores the name as given, without checking it against the controller; parameters and set
// triggers keep their values.
void Animator::Play(const std::string& stateName) {
    currentState_ = stateName;
}

}  // namespace engine
