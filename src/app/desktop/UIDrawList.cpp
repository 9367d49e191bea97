#include "app/desktop/UIDrawList.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace desktop {

using engine::Color;
using engine::GameObject;
using engine::Rect;

namespace {

// A slider's gauge: the fill's colour and how far it sits inside the track.
constexpr Color kSliderFill{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color kSliderTrack{0.0f, 0.0f, 0.0f, 0.35f};
constexpr float kSliderInset = 0.15f;  // of the track's height
// A glyph sprite's symbol fills this much of its image's shorter side.
constexpr float kGlyphFill = 0.8f;
// An image this many times wider than high is a plate with an icon at its end, not an icon.
constexpr float kPlateAspect = 1.6f;
// Colours brighter than this (relative luminance) count as light.
constexpr float kLight = 0.7f;
constexpr Color kDarkGlyph{0.15f, 0.15f, 0.18f, 1.0f};

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

struct Walker {
    const PressFlashes* flashes;
    double now;
    uint64_t frameNumber;
    float scale;  // screen pixels per canvas unit
    std::vector<UIDrawItem>& out;

    Rect ToScreen(const engine::UIFrame& f) const {
        const Rect r = f.ToCanvas(f.rect);
        return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    }

    void Push(UIDrawItem item) {
        if (item.color.a <= 0.0f || item.rect.width <= 0.0f || item.rect.height <= 0.0f) return;
        out.push_back(std::move(item));
    }

    // A glyph sprite is an icon. On a square-ish image the symbol alone is drawn, as large as
    // the image allows. On a wide one (a button face with a label) the image's colour makes a
    // plate and the symbol sits at its left end, clear of the label; a symbol too light to
    // read on a light plate turns dark.
    void DrawGlyph(const GameObject& o, const engine::Sprite& sprite, Color color, const Rect& rect,
                   float alpha) {
        UIDrawItem glyph;
        glyph.kind = UIDrawItem::Kind::Text;
        glyph.text = sprite.glyph();
        glyph.alignment = engine::TextAnchor::MiddleCenter;
        glyph.source = &o;
        glyph.color = WithAlpha(Multiply(color, sprite.tint()), alpha);
        glyph.rect = rect;
        if (rect.width >= kPlateAspect * rect.height) {
            Push({UIDrawItem::Kind::Rect, rect, WithAlpha(color, alpha), {}, 0, {}, &o});
            glyph.rect = Rect(rect.x, rect.y, rect.height, rect.height);
            if (Luminance(glyph.color) > kLight && Luminance(color) > kLight) {
                glyph.color = WithAlpha(kDarkGlyph, glyph.color.a);
            }
        }
        glyph.pixelSize = std::min(glyph.rect.width, glyph.rect.height) * kGlyphFill;
        Push(std::move(glyph));
    }

    void DrawImage(const GameObject& o, const engine::Image& image, const Rect& rect, float alpha) {
        Color color = image.color;
        if (const engine::Button* button = o.GetComponent<engine::Button>();
            button && button->isActiveAndEnabled()) {
            const bool pressed = button->isPressed() || (flashes && flashes->IsFlashing(o, now, frameNumber));
            color = ButtonTint(color, pressed, button->IsInteractable());
        }
        if (image.sprite && !image.sprite->glyph().empty()) {
            DrawGlyph(o, *image.sprite, color, rect, alpha);
            return;
        }
        if (image.sprite) color = Multiply(color, image.sprite->tint());
        color = WithAlpha(color, alpha);
        Rect shown = rect;
        if (image.type == engine::ImageType::Filled) shown.width *= engine::Mathf::Clamp01(image.fillAmount);
        Push({UIDrawItem::Kind::Rect, shown, color, {}, 0, engine::TextAnchor::MiddleCenter, &o});
    }

    void DrawSlider(const GameObject& o, const engine::Slider& slider, const Rect& rect, float alpha,
                    bool hasImage) {
        if (!hasImage) Push({UIDrawItem::Kind::Rect, rect, WithAlpha(kSliderTrack, alpha), {}, 0, {}, &o});
        const float inset = rect.height * kSliderInset;
        Rect fill(rect.x + inset, rect.y + inset, (rect.width - 2 * inset) * slider.normalizedValue(),
                  rect.height - 2 * inset);
        Push({UIDrawItem::Kind::Rect, fill, WithAlpha(kSliderFill, alpha), {}, 0, {}, &o});
    }

    void Visit(const GameObject& o, const engine::UIFrame& f) {
        if (!o.activeInHierarchy()) return;
        const Rect rect = ToScreen(f);
        const float alpha = engine::CanvasGroup::AlphaAt(o);
        bool hasImage = false;
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(c.get())) {
                hasImage = true;
                DrawImage(o, *image, rect, alpha);
            } else if (const auto* slider = dynamic_cast<const engine::Slider*>(c.get())) {
                DrawSlider(o, *slider, rect, alpha, hasImage);
            } else if (const auto* text = dynamic_cast<const engine::Text*>(c.get())) {
                if (text->text.empty()) continue;
                UIDrawItem item;
                item.kind = UIDrawItem::Kind::Text;
                item.rect = rect;
                item.color = WithAlpha(text->color, alpha);
                item.text = text->text;
                // Canvas units to pixels, with the scales of the object and its parents.
                item.pixelSize = float(text->fontSize) * scale * std::fabs(f.scale.y);
                item.alignment = text->alignment;
                item.source = &o;
                Push(std::move(item));
            }
        }
        for (const auto& child : o.children()) {
            if (child->activeInHierarchy()) Visit(*child, engine::UILayout::ChildFrame(f, *child));
        }
    }
};

}  // namespace

void PressFlashes::Pressed(const GameObject& button, double now, uint64_t frame) {
    Prune(now, frame);
    flashes_.push_back({engine::Ref<GameObject>(const_cast<GameObject*>(&button)), now, frame});
}

bool PressFlashes::IsFlashing(const GameObject& button, double now, uint64_t frame) const {
    return std::any_of(flashes_.begin(), flashes_.end(), [&](const Flash& f) {
        return f.button.get() == &button && (now - f.at < kSeconds || frame < f.frame + kFrames);
    });
}

void PressFlashes::Prune(double now, uint64_t frame) {
    std::erase_if(flashes_, [&](const Flash& f) {
        return !f.button || (now - f.at >= kSeconds && frame >= f.frame + kFrames);
    });
}

const GameObject* PressFlashes::ButtonAt(engine::Vector2 screenPoint) {
    for (const GameObject* o = engine::UISystem::Raycast(screenPoint); o; o = o->parent()) {
        const engine::Button* button = o->GetComponent<engine::Button>();
        if (button && button->isActiveAndEnabled()) return button->IsInteractable() ? o : nullptr;
    }
    return nullptr;
}

Color ButtonTint(Color base, bool pressed, bool interactable) {
    if (!interactable) return {base.r * 0.78f, base.g * 0.78f, base.b * 0.78f, base.a * 0.5f};
    if (pressed) return {base.r * 0.6f, base.g * 0.6f, base.b * 0.6f, std::min(1.0f, base.a + 0.3f)};
    return base;
}

std::vector<UIDrawItem> BuildUIDrawList(const PressFlashes* flashes, double now, uint64_t frame) {
    std::vector<UIDrawItem> out;
    for (const engine::Canvas* canvas : engine::Canvas::RootCanvasesInDrawOrder()) {
        Walker walker{flashes, now, frame, canvas->scaleFactor(), out};
        walker.Visit(canvas->gameObject(), engine::UILayout::CanvasFrame(*canvas));
    }
    return out;
}

}  // namespace desktop
