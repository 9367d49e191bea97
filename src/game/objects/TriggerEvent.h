#pragma once

#include "engine/scene/Component.h"

/// Base of everything that reacts to the player touching it (pick-ups, flying enemies,
/// portals). The player calls OnContactPlayer on each trigger entry and each capsule contact
/// while alive, so it may come many times for one touch: subclasses guard themselves.
class TriggerEvent : public engine::Component {
public:
    virtual void OnContactPlayer() {}
};
