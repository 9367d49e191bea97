#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// content/project.json: the ordered scene list (build indices), the tag names, the 32 layer
/// names, layer pairs that do not collide, and the named sprites.
class Project {
public:
    struct SpriteEntry {
        std::string name;
        Color tint = Color::white();
        std::string glyph;
    };

    std::vector<std::string> scenes;
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;
    std::vector<std::pair<int, int>> ignoredCollisions;
    std::vector<SpriteEntry> sprites;

    /// Only the engine's own names: layer 0 "Default", 2 "Ignore Raycast", 5 "UI"; the tags
    /// "Untagged" and "MainCamera".
    static Project Default();
    /// Reads a project file. On failure `error` names the file and what is wrong.
    static bool Load(const std::filesystem::path& file, Project& out, std::string& error);

    int SceneIndex(std::string_view name) const;
    const std::string* SceneName(int buildIndex) const;
    /// The layer's index, or -1.
    int LayerIndex(std::string_view name) const;
    bool HasTag(std::string_view tag) const;
    /// Adds the project's sprites to the sprite library.
    void RegisterSprites() const;
};

} // namespace engine
