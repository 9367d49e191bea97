#pragma once

#include "engine/scene/Component.h"

/// The placeholder home scene's buttons: start a numbered level (one that is unlocked) or the
/// feature test level, as a level button of the home menu does: the level being played is set
/// first, then its scene loads in the background.
class LevelStarter final : public engine::Component {
public:
    /// Levels 1 to the highest unlocked one; anything else is refused with a log line.
    void StartLevel(int level);
    void StartTestLevel();
};
