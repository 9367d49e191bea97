// Canvas scaling and UI rectangles, derived by hand from the anchor rules.

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class UILayoutTest : public TestWorld {
protected:
    Canvas* MakeCanvas() { return GameObject::Create("Canvas")->AddComponent<Canvas>(); }

    RectTransform* MakeRect(GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 anchoredPosition, Vector2 sizeDelta) {
        GameObject* o = GameObject::Create("Rect");
        o->transform().SetParent(&parent.transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = sizeDelta;
        return rt;
    }
};

void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << "actual " << actual << ", expected " << expected;
    EXPECT_NEAR(actual.height, expected.height, tolerance)
        << "actual " << actual << ", expected " << expected;
}

TEST_F(UILayoutTest, CanvasScaleBlendsTheWidthAndHeightRatiosInLogSpace) {
    struct Case {
        const char* why;
        int width, height;
        float match;
        float scale;
        Vector2 canvasSize;
    };
    const Case cases[] = {
        {"the reference screen", 1280, 720, 0.5f, 1.0f, {1280, 720}},
        {"twice the reference", 2560, 1440, 0.5f, 2.0f, {1280, 720}},
        // Width ratio 1, height ratio 2: the geometric mean √2 at 0.5.
        {"a tall screen, blended",
         1280,
         1440,
         0.5f,
         std::sqrt(2.0f),
         {1280 / std::sqrt(2.0f), 1440 / std::sqrt(2.0f)}},
        {"a tall screen, matching the width", 1280, 1440, 0.0f, 1.0f, {1280, 1440}},
        {"a tall screen, matching the height", 1280, 1440, 1.0f, 2.0f, {640, 720}},
        // Width ratio 0.5, height ratio 1: at 0.25 the scale is 2^(0.75 × −1).
        {"a narrow screen, a quarter towards height",
         640,
         720,
         0.25f,
         std::pow(2.0f, -0.75f),
         {640 / std::pow(2.0f, -0.75f), 720 / std::pow(2.0f, -0.75f)}},
        // A phone in landscape, 2340 × 1080: ratios 1.828 and 1.5, mean √(1.828 × 1.5).
        {"a wide phone",
         2340,
         1080,
         0.5f,
         std::sqrt(2340.0f / 1280 * 1.5f),
         {2340 / std::sqrt(2340.0f / 1280 * 1.5f), 1080 / std::sqrt(2340.0f / 1280 * 1.5f)}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        world->SetScreenSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->canvasSize().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->canvasSize().y, c.canvasSize.y, 1e-2f);
        const auto screen = UISystem::ScreenRect(canvas->gameObject());
        ASSERT_TRUE(screen);
        ExpectRect(*screen, Rect(0, 0, float(c.width), float(c.height)), 1e-2f);
    }
}

TEST_F(UILayoutTest, AnchorsPivotAndSizePlaceARectInItsParent) {
    struct Case {
        const char* why;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // canvas units, canvas 1280 × 720
    };
    const Case cases[] = {
        // Centred: the pivot at the canvas centre (640, 360), 100 × 50 around it.
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        // Anchored and pivoted at the lower-left corner: the position is the corner itself.
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        // Upper-right corner, pivot there too, pulled 10 in from each edge.
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
        // The pivot at the rect's upper-left corner, sitting on the canvas centre.
        {"pivot upper-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {640, 260, 100, 100}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        // sizeDelta shrinks the stretched span; the centred pivot splits it on both sides.
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
        // Stretched across, 80 high; the pivot at its bottom sits 100 above the canvas middle.
        {"horizontal bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 100}, {0, 80}, {0, 460, 1280, 80}},
        // The bottom fifth of the screen; a lower-left pivot makes the position a plain offset.
        {"bottom band", {0, 0}, {1, 0.2f}, {0, 0}, {5, 0}, {0, 0}, {5, 0, 1280, 144}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RectTransform* rt =
            MakeRect(canvas->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(rt->canvasRect(), c.expected);
        // rect() is the same rectangle relative to its own pivot.
        const Rect local = rt->rect();
        EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3f);
        EXPECT_NEAR(local.y, -c.pivot.y * c.expected.height, 1e-3f);
    }
}

TEST_F(UILayoutTest, ChildrenAreLaidOutInTheirParentsScaledRect) {
    Canvas* canvas = MakeCanvas();
    // A 400 × 200 panel whose lower-left corner is at (100, 100).
    RectTransform* panel = MakeRect(canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    // The upper half of the panel, inset 10 at the sides.
    RectTransform* top = MakeRect(panel->gameObject(), {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    ExpectRect(top->canvasRect(), {110, 200, 380, 100});

    // Doubling the panel about its pivot (its lower-left corner) doubles the child around it.
    panel->transform().localScale({2, 2, 1});
    ExpectRect(panel->canvasRect(), {100, 100, 800, 400});
    ExpectRect(top->canvasRect(), {120, 300, 760, 200});

    // An object with no RectTransform fills its parent.
    GameObject* plain = GameObject::Create("Plain");
    plain->transform().SetParent(&top->transform(), false);
    ExpectRect(*UISystem::ScreenRect(*plain), top->canvasRect());
}

TEST_F(UILayoutTest, ScreenRectsScaleWithTheCanvas) {
    world->SetScreenSize(1920, 1080);  // 1.5 × the reference both ways
    Canvas* canvas = MakeCanvas();
    RectTransform* button = MakeRect(canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    ExpectRect(button->canvasRect(), {10, 20, 100, 50});
    ExpectRect(*UISystem::ScreenRect(button->gameObject()), {15, 30, 150, 75});
    Vector2 centre;
    ASSERT_TRUE(UISystem::ScreenCenterOf(button->gameObject(), centre));
    EXPECT_NEAR(centre.x, 15 + 75, 1e-3f);
    EXPECT_NEAR(centre.y, 30 + 37.5f, 1e-3f);

    GameObject* loose = GameObject::Create("NotUI");
    EXPECT_FALSE(UISystem::ScreenCenterOf(*loose, centre)) << "no canvas above it";
    EXPECT_FALSE(UISystem::ScreenRect(*loose));
}

}  // namespace
