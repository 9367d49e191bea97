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

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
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

    void DrawImage(const GameObject& o, const engine::Image& image, const Rect& rect, float alpha) {
        Color color = image.color;
        if (const engine::Button* button = o.GetComponent<engine::Button>();
            button && button->isActiveAndEnabled()) {
            const bool pressed = button->isPressed() || (flashes && flashes->IsFlashing(o, now, frameNumber));
            color = ButtonTint(color, pressed, button->IsInteractable());
        }
        if (image.sprite) color = Multiply(color, image.sprite->tint());
        color = WithAlpha(color, alpha);
        if (image.sprite && !image.sprite->glyph().empty()) {
            // The sprite's symbol drawn in its place, as large as the image allows.
            UIDrawItem glyph;
            glyph.kind = UIDrawItem::Kind::Text;
            glyph.rect = rect;
            glyph.color = color;
            glyph.text = image.sprite->glyph();
            glyph.pixelSize = std::min(rect.width, rect.height) * kGlyphFill;
            glyph.alignment = engine::TextAnchor::MiddleCenter;
            glyph.source = &o;
            Push(std::move(glyph));
            return;
        }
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
