// The level menu's icons. The game has no art files: each icon is a named sprite with a tint
// and a glyph the renderer draws in its place. Registered at program start, before any scene
// names them.

#include "engine/core/Color.h"
#include "engine/ui/Sprite.h"

namespace {

[[maybe_unused]] const bool kMenuSpritesRegistered = [] {
    using engine::Color;
    using engine::Sprite;
    Sprite::Register("Sound On", Color(1, 1, 1), "♪");
    Sprite::Register("Sound Off", Color(0.5f, 0.5f, 0.5f), "♪̸");
    Sprite::Register("Music On", Color(1, 1, 1), "♫");
    Sprite::Register("Music Off", Color(0.5f, 0.5f, 0.5f), "♫̸");
    Sprite::Register("Star Slot", Color(1, 1, 1), "★");
    Sprite::Register("Coin Icon", Color(1.0f, 0.85f, 0.2f), "●");
    Sprite::Register("Heart Icon", Color(0.9f, 0.15f, 0.2f), "♥");
    Sprite::Register("Bullet Icon", Color(0.8f, 0.8f, 0.85f), "•");
    Sprite::Register("Video Icon", Color(1, 1, 1), "▶");
    return true;
}();

}  // namespace
