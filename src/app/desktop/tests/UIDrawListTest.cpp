#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/UIDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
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

}  // namespace
}  // namespace desktop
