#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/UIDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

namespace desktop {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

/// The feature test scene at a given screen size, after its first frame.
class TestScene {
public:
    TestScene(int w, int h) : world_({BRAMBLEO_CONTENT_DIR, "", w, h}) {
        std::string error;
        loaded_ = world_.LoadSceneNow("Test All Features", &error);
        EXPECT_TRUE(loaded_) << error;
        if (loaded_) world_.Frame(1.0 / 60);
    }
    bool loaded() const { return loaded_; }
    engine::World& world() { return world_; }
    GameObject* Find(const char* path) { return world_.FindObject(path); }

private:
    engine::World world_;
    bool loaded_ = false;
};

const UIDrawItem* ItemOf(const std::vector<UIDrawItem>& items, const GameObject* source,
                         UIDrawItem::Kind kind) {
    for (const UIDrawItem& i : items) {
        if (i.source == source && i.kind == kind) return &i;
    }
    return nullptr;
}

TEST(UIDrawList, ButtonsAreDrawnWhereTouchesLandAtEveryScreenSize) {
    struct Row {
        int w, h;
    };
    const Row rows[] = {
        {1280, 720},   // the reference resolution: one pixel per canvas unit
        {1920, 1080},  // same aspect, larger
        {800, 600},    // narrower aspect
        {2560, 1080},  // ultra-wide
        {640, 1136},   // a phone held upright
    };
    for (const Row& r : rows) {
        TestScene scene(r.w, r.h);
        if (!scene.loaded()) return;
        // The controls' canvas matches width and height equally: the scale is the geometric
        // mean of the two ratios. The jump button is 170 units square, anchored to the lower
        // right corner with its centre 120 units in and 110 up.
        const float s = std::sqrt(float(r.w) / 1280.0f * float(r.h) / 720.0f);
        const Rect expected(float(r.w) - 120 * s - 85 * s, 110 * s - 85 * s, 170 * s, 170 * s);

        GameObject* jump = scene.Find("Controls/Jump");
        ASSERT_NE(jump, nullptr);
        const std::vector<UIDrawItem> items = BuildUIDrawList();
        const UIDrawItem* image = ItemOf(items, jump, UIDrawItem::Kind::Rect);
        ASSERT_NE(image, nullptr) << r.w << "x" << r.h;
        EXPECT_NEAR(image->rect.x, expected.x, 0.01f * s) << r.w << "x" << r.h;
        EXPECT_NEAR(image->rect.y, expected.y, 0.01f * s) << r.w << "x" << r.h;
        EXPECT_NEAR(image->rect.width, expected.width, 0.01f * s) << r.w << "x" << r.h;
        EXPECT_NEAR(image->rect.height, expected.height, 0.01f * s) << r.w << "x" << r.h;
        // A touch anywhere inside what is drawn presses the button (the label lets it through).
        for (const Vector2 p :
             {image->rect.center(), image->rect.min() + Vector2(1, 1), image->rect.max() - Vector2(1, 1)}) {
            EXPECT_EQ(engine::UISystem::Raycast(p), jump) << r.w << "x" << r.h << " at " << p.x << "," << p.y;
        }
        // The label fills the button, at its font size in pixels, drawn after (over) it.
        const GameObject* label = scene.Find("Controls/Jump/Label");
        const UIDrawItem* text = ItemOf(items, label, UIDrawItem::Kind::Text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Jump");
        EXPECT_NEAR(text->pixelSize, 28 * s, 0.01f);
        EXPECT_NEAR(text->rect.width, image->rect.width, 0.01f);
        EXPECT_GT(text, image);
    }
}

TEST(UIDrawList, PressedDisabledHiddenAndFaded) {
    TestScene scene(1280, 720);
    if (!scene.loaded()) return;
    GameObject* jump = scene.Find("Controls/Jump");
    ASSERT_NE(jump, nullptr);
    const engine::Color base = jump->GetComponent<engine::Image>()->color;
    auto jumpColor = [&](const PressFlashes* f, double now, uint64_t frame) {
        const std::vector<UIDrawItem> items = BuildUIDrawList(f, now, frame);
        const UIDrawItem* item = ItemOf(items, jump, UIDrawItem::Kind::Rect);
        return item ? item->color : engine::Color(0, 0, 0, 0);
    };

    // A tap noted at frame 10 shows pressed for a while, then the button looks as before.
    PressFlashes flashes;
    ASSERT_EQ(PressFlashes::ButtonAt(engine::UISystem::ScreenRect(*jump)->center()), jump);
    flashes.Pressed(*jump, 5.0, 10);
    const engine::Color pressed = jumpColor(&flashes, 5.0, 10);
    EXPECT_LT(pressed.r, base.r);  // darker
    EXPECT_GT(pressed.a, base.a);  // and more solid
    EXPECT_EQ(jumpColor(&flashes, 5.0 + PressFlashes::kSeconds / 2, 20).r,
              pressed.r);  // still within the time
    EXPECT_EQ(jumpColor(&flashes, 9.0, 10 + PressFlashes::kFrames - 1).r,
              pressed.r);                                                       // still within the frames
    EXPECT_EQ(jumpColor(&flashes, 9.0, 10 + PressFlashes::kFrames).r, base.r);  // both over

    // A button that refuses presses fades.
    auto* button = jump->GetComponent<engine::Button>();
    button->interactable = false;
    EXPECT_NEAR(jumpColor(nullptr, 0, 0).a, base.a * 0.5f, 1e-5f);
    EXPECT_EQ(PressFlashes::ButtonAt(engine::UISystem::ScreenRect(*jump)->center()), nullptr);
    button->interactable = true;

    // The controls' canvas group multiplies every alpha under it; at 0 nothing of it is drawn.
    auto* group = scene.Find("Controls")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    group->alpha = 0.5f;
    EXPECT_NEAR(jumpColor(nullptr, 0, 0).a, base.a * 0.5f, 1e-5f);
    group->alpha = 0;
    for (const UIDrawItem& i : BuildUIDrawList()) {
        EXPECT_FALSE(i.source == jump || i.source->parent() == jump) << i.source->name();
    }
    group->alpha = 1;

    // An inactive object, and its children, are not drawn.
    jump->SetActive(false);
    for (const UIDrawItem& i : BuildUIDrawList()) {
        EXPECT_NE(i.source, jump);
        EXPECT_NE(i.source->parent(), jump);
    }
}

TEST(UIDrawList, GlyphSpritesAreIconsOrPlatesWithAnIcon) {
    engine::World world({BRAMBLEO_CONTENT_DIR, "", 1280, 720});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const engine::Sprite* light = engine::Sprite::Find("desktop test light");
    if (!light) light = engine::Sprite::Register("desktop test light", engine::Color::white(), "X");
    const engine::Sprite* red = engine::Sprite::Find("desktop test red");
    if (!red) red = engine::Sprite::Register("desktop test red", engine::Color(1, 0, 0), "O");
    auto image = [&](const char* name, Rect r, const engine::Sprite* sprite) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&canvas->transform(), false);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        o->AddComponent<engine::Image>()->sprite = sprite;
        return o;
    };
    const GameObject* icon = image("Icon", {100, 100, 60, 60}, red);
    const GameObject* plate = image("Plate", {300, 100, 280, 100}, red);
    const GameObject* lightPlate = image("Light Plate", {300, 300, 280, 100}, light);
    const std::vector<UIDrawItem> items = BuildUIDrawList();

    // Square: the symbol alone, centred, in the sprite's tint.
    EXPECT_EQ(ItemOf(items, icon, UIDrawItem::Kind::Rect), nullptr);
    const UIDrawItem* iconGlyph = ItemOf(items, icon, UIDrawItem::Kind::Text);
    ASSERT_NE(iconGlyph, nullptr);
    EXPECT_EQ(iconGlyph->text, "O");
    EXPECT_FLOAT_EQ(iconGlyph->rect.x, 100);
    EXPECT_FLOAT_EQ(iconGlyph->pixelSize, 60 * 0.8f);
    EXPECT_EQ(iconGlyph->color.g, 0.0f);
    // Wide: a plate in the image's colour, the symbol in the square at its left end, over it.
    const UIDrawItem* plateRect = ItemOf(items, plate, UIDrawItem::Kind::Rect);
    const UIDrawItem* plateGlyph = ItemOf(items, plate, UIDrawItem::Kind::Text);
    ASSERT_NE(plateRect, nullptr);
    ASSERT_NE(plateGlyph, nullptr);
    EXPECT_FLOAT_EQ(plateRect->rect.width, 280);
    EXPECT_EQ(plateRect->color.g, 1.0f);  // the image's white
    EXPECT_FLOAT_EQ(plateGlyph->rect.x, 300);
    EXPECT_FLOAT_EQ(plateGlyph->rect.width, 100);
    EXPECT_GT(plateGlyph, plateRect);
    EXPECT_EQ(plateGlyph->color.r, 1.0f);  // red stays red on white
    // A white symbol on a white plate would vanish: it turns dark.
    const UIDrawItem* lightGlyph = ItemOf(items, lightPlate, UIDrawItem::Kind::Text);
    ASSERT_NE(lightGlyph, nullptr);
    EXPECT_LT(lightGlyph->color.r, 0.3f);
}

}  // namespace
}  // namespace desktop
