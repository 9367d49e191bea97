/*
 * Turns strings into GL textures with SDL_ttf and keeps them for reuse. Open picks a font file and
 * proves that it loads. Get then looks a text up by string, size, wrap width and alignment; on a
 * miss it takes a font of that size from FontFor, renders on the CPU and uploads the pixels.
 * EndFrame advances the frame counter that Get stamps on entries and drops the stale ones, so call
 * it once per frame, after the frame's textures have been drawn.
 */
#include "app/desktop/TextRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

#ifndef BRAMBLEO_FONT_FILE
#define BRAMBLEO_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace desktop {
namespace {

// Frames a cached text may go unused before its texture is freed.
constexpr uint64_t kKeepFrames = 300;
// Font sizes are clamped to this range of pixels: smaller is unreadable, larger wastes memory.
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;

}  // namespace

// Candidates are tried in order and the first regular file wins; a BRAMBLEO_FONT that names no
// file is passed over without an error.
std::unique_ptr<TextRenderer> TextRenderer::Open(std::string& error) {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("BRAMBLEO_FONT"); env && *env) candidates.push_back(env);
    candidates.push_back(BRAMBLEO_FONT_FILE);
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    candidates.push_back("/usr/local/share/fonts/DejaVuSans.ttf");
    std::string found;
    for (const std::string& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) {
            found = c;
            break;
        }
    }
    if (found.empty()) {
        error = "font DejaVuSans.ttf not found (install fonts-dejavu-core, or set BRAMBLEO_FONT)";
        return nullptr;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    auto text = std::unique_ptr<TextRenderer>(new TextRenderer(found));
    // Opening one size now makes a broken font file fail here instead of at the first text.
    if (!text->FontFor(16)) {
        error = found + ": " + TTF_GetError();
        return nullptr;
    }
    return text;
}

TextRenderer::~TextRenderer() {
    // The GL context must still be current. Entries that failed to render hold texture 0, which
    // glDeleteTextures ignores.
    for (auto& [key, entry] : cache_) glDeleteTextures(1, &entry.texture.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* TextRenderer::FontFor(int pixelSize) {
    const auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    // Failures are not stored, so the destructor never closes a null font.
    if (font) fonts_[pixelSize] = font;
    return font;
}

const TextTexture* TextRenderer::Get(const std::string& text, int pixelSize, int wrapWidth, int align) {
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    wrapWidth = std::max(wrapWidth, 0);
    const Key key{text, pixelSize, wrapWidth, align};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    // The entry exists before rendering starts, so a failure leaves texture 0 in it and later
    // calls return null from the cache without trying again. Map nodes do not move, so the
    // returned pointer stays good until EndFrame erases the entry.
    Entry& entry = cache_[key];
    entry.lastUsed = frame_;
    TTF_Font* font = FontFor(pixelSize);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
    if (!rendered) return nullptr;
    // Bytes in R, G, B, A order, as GL reads them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The surface's pitch is a whole number of pixels for a 32-bit format.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // Row length is context-wide state; left set, it would skew later uploads of other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.texture = {texture, rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
    return &entry.texture;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A text last asked for in frame 10 is kept at 310 and freed at 311.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture.texture) glDeleteTextures(1, &it->second.texture.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
