/*
 * Keeps one table of sprites by name for the whole program. Entries are not removed or replaced
 * here, so the pointers handed out stay valid while the table lives.
 */
#include "engine/ui/Sprite.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so registration during static initialisation works; the transparent
// comparator lets a string_view be looked up directly.
std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& Library() {
    static std::map<std::string, std::unique_ptr<Sprite>, std::less<>> library;
    return library;
}
} // namespace

Sprite::Sprite(std::string name, Color tint, std::string glyph)
    : name_(std::move(name)), tint_(tint), glyph_(std::move(glyph)) {}

const Sprite* Sprite::Register(std::string name, Color tint, std::string glyph) {
    auto& library = Library();
    // The first registration wins: a repeated name returns the existing sprite and ignores the new
    // tint and glyph.
    if (auto it = library.find(name); it != library.end()) return it->second.get();
    auto sprite = std::make_unique<Sprite>(name, tint, std::move(glyph));
    const Sprite* result = sprite.get();
    library.emplace(std::move(name), std::move(sprite));
    return result;
}

const Sprite* Sprite::Find(std::string_view name) {
    auto& library = Library();
    auto it = library.find(name);
    return it == library.end() ? nullptr : it->second.get();
}

} // namespace engine
