// The UI hit test and pointer events: what a press lands on, buttons held by several fingers,
// and the pointer callbacks of handlers.

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestObjects.h"

using namespace engine;
using ui_test::Calls;
using ui_test::UITestHandler;

namespace {

using Strings = std::vector<std::string>;

// Drives the UI with queued pointer events and checks what they reach. Hit tests ask Raycast
// directly through NameAt and need no frame. The other tests queue events with Pointer, Tap or
// QueuePointerMove, run frames with Step where the events are not already processed, and compare
// the Calls() log. That log is shared and keeps growing, so tests clear it between phases.
class UISystemTest : public ui_test::UIWorld {};

// Turns a miss into the word "nothing", so hits and misses can be compared as plain strings.
std::string NameAt(Vector2 p) {
    GameObject* hit = UISystem::Raycast(p);
    return hit ? hit->name() : "nothing";
}

TEST_F(UISystemTest, TheTopmostRaycastTargetIsHit) {
    // Created first but sorted above: the overlay canvas is tried before the main one.
    Canvas* overlay = MakeCanvas("Overlay", /*sortingOrder=*/1);
    MakeImage(overlay->gameObject(), "Badge", {0, 0, 50, 50});
    Canvas* main = MakeCanvas("Main");
    // Back starts at the canvas origin, so the Child rectangle below, given relative to Back, has
    // the same numbers in canvas units: 300 to 350 on both axes.
    GameObject* back = MakeImage(main->gameObject(), "Back", {0, 0, 400, 400});
    MakeImage(*back, "Child", {300, 300, 50, 50});
    // A button with no image of its own still catches touches over its rectangle.
    MakeRect(main->gameObject(), "Front", {100, 100, 100, 100})->AddComponent<Button>();
    // Created last, the label lies over Front. At (130, 130) it is passed over only because a Text
    // does not catch touches by default.
    GameObject* label = MakeRect(main->gameObject(), "Label", {120, 120, 20, 20});
    auto* text = label->AddComponent<Text>();

    struct Case {
        const char* why;
        Vector2 point;
        const char* hit;
    };
    // The points are picked where rectangles overlap: (150, 150) is in Back and Front, (25, 25) in
    // Back and Badge. The last one has x = 400, exactly the right edge of Back, so a rectangle
    // covers 0 <= x < 400.
    const Case cases[] = {
        {"a later sibling covers an earlier one", {150, 150}, "Front"},
        {"a child covers its parent", {320, 320}, "Child"},
        {"the parent where no child is", {350, 50}, "Back"},
        {"a higher sorting order covers a later canvas", {25, 25}, "Badge"},
        {"a label lets touches through by default", {130, 130}, "Front"},
        {"off every rectangle", {500, 500}, "nothing"},
        {"the upper and right edges are outside", {400, 200}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(NameAt(c.point), c.hit);
    }
    text->raycastTarget = true;
    EXPECT_EQ(NameAt({130, 130}), "Label") << "a label set to catch touches does";
}

TEST_F(UISystemTest, GroupsThatDoNotBlockAndInactiveObjectsLetTouchesThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage(canvas->gameObject(), "Under", {0, 0, 200, 200});
    GameObject* controls = MakeRect(canvas->gameObject(), "Controls", {0, 0, 1280, 720});
    MakeButton(*controls, "Jump", {50, 50, 100, 100});
    auto* group = controls->AddComponent<CanvasGroup>();

    group->alpha = 0;
    EXPECT_EQ(NameAt({100, 100}), "Jump") << "an invisible group still catches touches";
    group->blocksRaycasts = false;
    EXPECT_EQ(NameAt({100, 100}), "Under") << "the whole subtree lets touches through";
    // blocksRaycasts is still false here, so Jump can be hit again only because the disabled group
    // is ignored. The group stays disabled for the checks below.
    group->enabled(false);
    EXPECT_EQ(NameAt({100, 100}), "Jump") << "a disabled group has no effect";

    controls->transform().GetChild(0)->gameObject().SetActive(false);
    EXPECT_EQ(NameAt({100, 100}), "Under") << "an inactive object is not hit";
    controls->transform().GetChild(0)->gameObject().SetActive(true);
    // Jump is active again and Under was never switched off, so both would be hit if the canvas
    // were enabled.
    canvas->enabled(false);
    EXPECT_EQ(NameAt({100, 100}), "nothing") << "a disabled canvas is not hit";
}

TEST_F(UISystemTest, ButtonsRunPressReleaseAndClickBindings) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas->gameObject(), "Left", {0, 0, 100, 100});
    auto* target = MakeTarget();
    button->onPress = {Bind(target, "Say", std::string("press"))};
    button->onRelease = {Bind(target, "Say", std::string("release"))};
    button->onClick = {Bind(target, "Say", std::string("click"))};

    Pointer(0, true, {50, 50});
    Step();
    EXPECT_EQ(Calls(), Strings({"Say:press"})) << "the press acts in the frame it arrives";
    EXPECT_TRUE(button->isPressed());
    // The finger has moved but is still inside the button, so lifting it counts as a click.
    Pointer(0, false, {60, 40});
    Step();
    EXPECT_EQ(Calls(), Strings({"Say:press", "Say:release", "Say:click"}));

    Calls().clear();
    Tap(0, {50, 50});
    EXPECT_EQ(Calls(), Strings({"Say:press", "Say:release", "Say:click"})) << "a tap within one frame";

    Calls().clear();
    Pointer(0, true, {50, 50});
    Step();
    // The button that took the press hears the release wherever the finger lifts. The click also
    // needs the finger to be over the button.
    Pointer(0, false, {500, 500});
    Step();
    EXPECT_EQ(Calls(), Strings({"Say:press", "Say:release"})) << "released off the button: no click";
}

TEST_F(UISystemTest, ANonInteractableButtonDoesNotFireButStillCatchesTheTouch) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* under = MakeButton(canvas->gameObject(), "Under", {0, 0, 300, 300});
    GameObject* panel = MakeRect(canvas->gameObject(), "Panel", {0, 0, 1280, 720});
    Button* button = MakeButton(*panel, "Life", {0, 0, 100, 100});
    auto* target = MakeTarget();
    for (Button* b : {under, button}) {
        // The button's name goes into the logged text, so a touch that fell through to Under would
        // show up as its own entry.
        b->onPress = {Bind(target, "Say", "press " + b->gameObject().name())};
        b->onClick = {Bind(target, "Say", "click " + b->gameObject().name())};
    }

    button->interactable = false;
    Tap(0, {50, 50});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    // Switches the button's own flag back on, so that only the group on its parent can stop the
    // second tap.
    button->interactable = true;
    Tap(3, {50, 50});
    EXPECT_TRUE(Calls().empty()) << "neither the button nor what lies under it fires";

    group->interactable = true;
    Tap(0, {50, 50});
    // No release entry is expected, because these buttons have no onRelease bindings.
    EXPECT_EQ(Calls(), Strings({"Say:press Life", "Say:click Life"}));
}

TEST_F(UISystemTest, FingersHoldAndTapButtonsIndependently) {
    Canvas* canvas = MakeCanvas("Controls");
    Button* left = MakeButton(canvas->gameObject(), "Left", {0, 0, 100, 100});
    Button* jump = MakeButton(canvas->gameObject(), "Jump", {1100, 0, 100, 100});
    auto* target = MakeTarget();
    for (Button* b : {left, jump}) {
        const std::string n = b->gameObject().name();
        b->onPress = {Bind(target, "Say", n + " down")};
        b->onRelease = {Bind(target, "Say", n + " up")};
        b->onClick = {Bind(target, "Say", n + " click")};
    }

    Pointer(1, true, {50, 50});  // one finger holds left...
    Step();
    Tap(2, {1150, 50});  // ...while another taps jump
    // Finger 2 goes down, up and down again within one frame. All three events must be handled in
    // order; keeping only the final state would lose the first jump.
    Pointer(2, true, {1150, 50});
    Step();  // and jumps again
    EXPECT_EQ(Calls(),
              Strings({"Say:Left down", "Say:Jump down", "Say:Jump up", "Say:Jump click", "Say:Jump down"}));
    EXPECT_TRUE(left->isPressed());

    Calls().clear();
    // Finger 1 lifts inside Left and clicks, while finger 2 lifts outside Jump and gives only the
    // release.
    Pointer(1, false, {50, 50});
    Pointer(2, false, {900, 300});  // slid off jump before lifting
    Step();
    EXPECT_EQ(Calls(), Strings({"Say:Left up", "Say:Left click", "Say:Jump up"}));

    Calls().clear();
    Pointer(1, true, {50, 50});
    Pointer(2, true, {60, 60});
    // Finger 1 lifts while finger 2 still holds, so presses have to be tracked for each pointer. A
    // single pressed flag would be cleared here.
    Pointer(1, false, {50, 50});
    Step();
    EXPECT_EQ(Calls(), Strings({"Say:Left down", "Say:Left down", "Say:Left up", "Say:Left click"}))
        << "two fingers on one button are two presses";
    EXPECT_TRUE(left->isPressed()) << "the second finger still holds it";
}

TEST_F(UISystemTest, AHeldButtonHearsItsReleaseAfterTheControlsAreHidden) {
    // Walking left while the controls are hidden for a pipe ride: lifting the finger must
    // still stop the walk.
    Canvas* canvas = MakeCanvas("Controls");
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    Button* left = MakeButton(canvas->gameObject(), "Left", {0, 0, 100, 100});
    auto* target = MakeTarget();
    left->onPress = {Bind(target, "Hit")};
    left->onRelease = {Bind(target, "Count", -1)};

    Pointer(4, true, {50, 50});
    Step();
    group->alpha = 0;
    group->interactable = false;
    // From here a hit test no longer finds the button, so the release can reach it only through
    // the press it took earlier.
    group->blocksRaycasts = false;
    // Lets several frames pass while hidden, so the hold must outlast the frame in which the group
    // changed.
    Step(10);
    Pointer(4, false, {50, 50});
    Step();
    EXPECT_EQ(Calls(), Strings({"Hit", "Count:-1"}));

    Calls().clear();
    // The same finger at the same spot, so only the group's settings make the difference.
    Pointer(4, true, {50, 50});
    Step();
    EXPECT_TRUE(Calls().empty()) << "hidden controls take no new press";
}

TEST_F(UISystemTest, HandlersGetPressesFromTheirChildrenAndHoverFromThePointer) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect(canvas->gameObject(), "Panel", {0, 0, 400, 400});
    // The panel is a bare rectangle with a handler. It gets its events through the icon, its
    // child, which is what the pointer lands on.
    panel->AddComponent<UITestHandler>();
    GameObject* icon = MakeImage(*panel, "Icon", {0, 0, 100, 100});
    GameObject* other = MakeImage(canvas->gameObject(), "Other", {600, 0, 100, 100});
    other->AddComponent<UITestHandler>();

    world->input().QueuePointerMove(0, {50, 50});
    Step();
    EXPECT_EQ(Calls(), Strings({"enter:Panel#0"})) << "the mouse entered the icon and so the panel";
    Step(3);
    EXPECT_EQ(Calls().size(), 1u) << "no repeat while it stays";

    Calls().clear();
    // No enter is logged, since pointer 0 is already hovering over the panel, and no exit follows
    // the lift. Pointer 7 below does get both.
    Tap(0, {50, 50});
    EXPECT_EQ(Calls(), Strings({"down:Panel#0", "up:Panel#0", "click:Panel#0"}))
        << "the press on the icon goes to the first handler above it";

    Calls().clear();
    world->input().QueuePointerMove(0, {650, 50});
    Step();
    EXPECT_EQ(Calls(), Strings({"exit:Panel#0", "enter:Other#0"}));

    Calls().clear();
    icon->AddComponent<UITestHandler>();
    // Enter and exit go to each handler from the icon upwards, child first. The press, release and
    // click go only to the nearest one.
    Tap(7, {50, 50});
    EXPECT_EQ(Calls(), Strings({"enter:Icon#7", "enter:Panel#7", "down:Icon#7", "up:Icon#7", "click:Icon#7",
                                "exit:Icon#7", "exit:Panel#7"}))
        << "a finger enters when it touches and leaves when it lifts; the icon now handles its press";
}

TEST_F(UISystemTest, TheRunnersClickPressesTheObjectsCentre) {
    // This is 1.5 times the 1280 × 720 reference, so canvas units and pixels differ. The button's
    // centre, (640, 320) in canvas units, lies at pixel (960, 480), and a tap at the unscaled
    // numbers would miss it.
    world->SetScreenSize(1920, 1080);
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* pause = MakeRect(canvas->gameObject(), "Pause", {0, 0, 1280, 720});
    Button* resume = MakeButton(*pause, "Resume", {600, 300, 80, 40});
    auto* target = MakeTarget();
    resume->onClick = {Bind(target, "Hit")};

    GameObject* found = GameObject::Find("Canvas/Pause/Resume");
    // Stops the test if the path finds another object or none, since found is dereferenced below.
    ASSERT_EQ(found, &resume->gameObject());
    Vector2 centre;
    ASSERT_TRUE(UISystem::ScreenCenterOf(*found, centre));
    Tap(0, centre);
    EXPECT_EQ(Calls(), Strings({"Hit"}));
}

}  // namespace
