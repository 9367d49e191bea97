#pragma once

#include <GLES3/gl3.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace desktop {

/// A line or block of text rendered once into a texture (white on transparent; the UI shader
/// tints it).
struct TextTexture {
    GLuint texture = 0;
    int width = 0;   // pixels
    int height = 0;  // pixels
};

/// Text through SDL2_ttf in DejaVu Sans, cached: a label that stays the same costs nothing after
/// its first frame, and textures unused for a while are freed. Needs a current GL context.
class TextRenderer {
public:
    /// Opens the font (BRAMBLEO_FONT environment variable, else the DejaVu Sans of
    /// fonts-dejavu-core); null with `error` when it cannot be found.
    static std::unique_ptr<TextRenderer> Open(std::string& error);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line breaks), lines
    /// aligned by `align` (0 left, 1 centre, 2 right). Null when the text cannot be drawn.
    const TextTexture* Get(const std::string& text, int pixelSize, int wrapWidth, int align);
    /// Frees textures that were not asked for in the last few hundred frames.
    void EndFrame();

private:
    explicit TextRenderer(std::string fontFile) : fontFile_(std::move(fontFile)) {}
    TTF_Font* FontFor(int pixelSize);

    struct Entry {
        TextTexture texture;
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, int>;
    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> cache_;
    uint64_t frame_ = 0;
};

}  // namespace desktop
