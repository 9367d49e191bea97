#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// An image, known by name. The game has no art files: a sprite is a name with a tint and an
/// optional text glyph that the renderer draws in its place. Sprites are listed in the
/// project file (`"sprites"`) or registered in code, and live for the whole run.
class Sprite {
public:
    Sprite(std::string name, Color tint, std::string glyph);

    const std::string& name() const { return name_; }
    Color tint() const { return tint_; }
    const std::string& glyph() const { return glyph_; }

    static const Sprite* Register(std::string name, Color tint = Color::white(), std::string glyph = "");
    static const Sprite* Find(std::string_view name);

private:
    std::string name_;
    Color tint_;
    std::string glyph_;
};

} // namespace engine
