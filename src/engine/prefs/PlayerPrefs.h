#pragma once

#include "engine/prefs/PrefsStore.h"

#include <string>
#include <string_view>

namespace engine {

/// The game's way into the preference store: class-wide operations that forward to the current
/// store. The world sets the store when it starts and clears it when it ends; the world owns the
/// store, which outlives every use through this facade.
///
/// With no store set, getters return the caller's default and HasKey is false; every operation
/// that would change or save the store logs the error "PlayerPrefs used with no store" and does
/// nothing. Main thread only.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    /// Makes `store` the current store (not owned; nullptr clears it).
    static void SetStore(PrefsStore* store);
    /// The current store, or nullptr when none is set.
    static PrefsStore* Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes pending changes now; the frame loop also does so at the end of every frame. Returns
    /// false when the write failed or no store is set.
    static bool Save();
};

} // namespace engine
