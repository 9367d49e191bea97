#pragma once

#include "engine/scene/Component.h"

/// The settings button that wipes the saved progress and starts the scene again.
class ResetData final : public engine::Component {
public:
    /// Deletes every key of the preference store (the whole store: progress, settings and the
    /// language package's keys alike), plays the click, starts loading the active scene again by
    /// its build index in the background and logs "RESETED ALL DATA!". The run-time values of
    /// GlobalValue are left alone, so the sound and music switches keep their state. Bound to a
    /// UI button.
    void Reset();
};
