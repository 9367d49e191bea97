// Button bindings: calling operations by name with and without an argument, targets that are
// gone, and the checks that reject bad bindings in scene data.

#include "engine/ui/Slider.h"
#include "engine/ui/UITestObjects.h"

using namespace engine;
using testing_support::TempDir;
using ui_test::Calls;

namespace {

using Strings = std::vector<std::string>;

// Tests bindings from both ends: built in code with Bind and run by a tap, or read from scene JSON
// by the loader. The called operations write to the shared Calls() log, and a test compares it as
// an ordered list of strings, so order and arguments are checked together. Bad bindings are never
// tapped. Their error text, from ValidateContent or from a failed load, is searched for fragments
// that name the place and the problem.
class ButtonBindingTest : public ui_test::UIWorld {
protected:
    // Makes a new canvas on every call, so buttons from repeated calls lie over one another at the
    // same place. That does not matter to a test that only validates them.
    Button* MakeLoneButton() {
        return MakeButton(MakeCanvas("Canvas")->gameObject(), "Button", {0, 0, 100, 100});
    }
};

TEST_F(ButtonBindingTest, BindingsCallOperationsWithTheirArguments) {
    Button* button = MakeLoneButton();
    auto* target = MakeTarget();
    // The bindings run in list order, which the expected log relies on. Count and Scale both get
    // an int here, but only Scale turns it into a float: 2 is logged as 2.000000, while 3 stays 3.
    button->onClick = {
        Bind(target, "Hit"),          Bind(target, "Count", 3),
        Bind(target, "Scale", 2),  // an int widens to the float the operation takes
        Bind(target, "Scale", 0.25f), Bind(target, "Say", std::string("hello")),
        Bind(target, "Toggle", true),
    };
    EXPECT_EQ(button->ValidateContent(), "");
    Tap(0, {50, 50});
    EXPECT_EQ(Calls(),
              Strings({"Hit", "Count:3", "Scale:2.000000", "Scale:0.250000", "Say:hello", "Toggle:true"}));
}

TEST_F(ButtonBindingTest, ABindingWhoseTargetIsGoneIsSkipped) {
    Button* button = MakeLoneButton();
    auto* doomed = MakeTarget();
    auto* kept = MakeTarget();
    // The doomed binding comes first, so the log also shows that skipping it does not stop the
    // bindings after it.
    button->onClick = {Bind(doomed, "Say", std::string("doomed")), Bind(kept, "Say", std::string("kept"))};
    Destroy(&doomed->gameObject());
    // Runs a frame between the destruction and the tap, so the tap meets a binding whose target is
    // already gone.
    Step();
    Tap(0, {50, 50});
    EXPECT_EQ(Calls(), Strings({"Say:kept"}));
    EXPECT_TRUE(log.lines.empty()) << "a destroyed target is nothing to report";
}

TEST_F(ButtonBindingTest, ValidationNamesTheListTheIndexAndTheProblem) {
    auto* target = MakeTarget();
    Component* transformOnly = &target->transform();
    struct Case {
        const char* why;
        UIBinding bad;
        Strings expected;
    };
    const Case cases[] = {
        {"no target", Bind(nullptr, "Hit"), {"onRelease[1] (method \"Hit\")", "has no target"}},
        // What {"ref": "id"} without "component" resolves to: the object's transform.
        {"an object but no component",
         Bind(transformOnly, "Hit"),
         {"onRelease[1] (method \"Hit\")", "no component", "\"component\""}},
        {"an operation the type lacks",
         Bind(target, "Jump"),
         {"onRelease[1] (method \"Jump\")", "UITestTarget has no operation \"Jump\"", "Hit, Say, Count"}},
        {"a missing argument",
         Bind(target, "Count"),
         {"onRelease[1] (method \"Count\")", "needs a int argument"}},
        {"an argument of the wrong kind",
         Bind(target, "Count", std::string("three")),
         {"the text \"three\"", "Count takes a int"}},
        {"a float for an int", Bind(target, "Count", 1.5f), {"Count takes a int"}},
        {"an argument for an operation without one",
         Bind(target, "Hit", true),
         {"Hit takes no argument", "gives true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Button* button = MakeLoneButton();
        // A valid binding takes index 0, so the bad one must be reported as onRelease[1]. A check
        // that always named the first entry would fail here.
        button->onRelease = {Bind(target, "Hit"), c.bad};
        const std::string error = button->ValidateContent();
        // Only fragments are compared, so the wording around them can change without breaking the
        // test.
        for (const std::string& fragment : c.expected) {
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "message: " << error << "\nmissing: " << fragment;
        }
    }
}

TEST_F(ButtonBindingTest, SceneDataBindsAButtonToAComponentsOperation) {
    TempDir dir;
    // With anchors and pivot at the lower left, the button spans 20 to 140 canvas units on both
    // axes, with its centre at (80, 80).
    const char* scene = R"({"objects": [
        {"id": "relay", "components": [{"type": "UITestTarget"}]},
        {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": "left", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [20, 20], "sizeDelta": [120, 120]},
                {"type": "Image"},
                {"type": "Button",
                 "onPress": [{"target": {"ref": "relay", "component": "UITestTarget"}, "method": "Hit"}],
                 "onRelease": [{"target": {"ref": "relay", "component": "UITestTarget"}, "method": "Count",
                                "argument": -1}]}]}]}]})";
    ASSERT_TRUE(world->LoadSceneFileNow(dir.Write("scenes/Controls.json", scene)));
    Vector2 centre;
    // Gives the centre in screen pixels, which is what Tap takes, so the test holds at any canvas
    // scale. The one tap then runs both lists: Hit on the press, Count with -1 on the release.
    ASSERT_TRUE(UISystem::ScreenCenterOf(*GameObject::Find("canvas/left"), centre));
    Tap(0, centre);
    EXPECT_EQ(Calls(), Strings({"Hit", "Count:-1"}));
}

TEST_F(ButtonBindingTest, TheLoaderRejectsABadBindingWithItsPlace) {
    TempDir dir;
    struct Case {
        const char* why;
        const char* binding;
        Strings expected;
    };
    const Case cases[] = {
        {"no component named",
         R"({"target": {"ref": "relay"}, "method": "Hit"})",
         {"object \"jump\"", "Button: onClick[0] (method \"Hit\")", "no component"}},
        {"an unknown operation",
         R"({"target": {"ref": "relay", "component": "UITestTarget"}, "method": "Jmup"})",
         {"object \"jump\"", "onClick[0] (method \"Jmup\")", "has no operation \"Jmup\""}},
        {"an argument that does not fit",
         R"({"target": {"ref": "relay", "component": "UITestTarget"},
                                              "method": "Toggle", "argument": "yes"})",
         {"onClick[0] (method \"Toggle\")", "Toggle takes a bool"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The text after the binding closes, in order, the onClick list, the button, the component
        // list, the object, the object list and the scene.
        const std::string scene = std::string(R"({"objects": [
            {"id": "relay", "components": [{"type": "UITestTarget"}]},
            {"id": "jump", "components": [{"type": "Button", "onClick": [)") +
                                  c.binding + "]}]}]}";
        // Each case loads into its own World, so whatever a rejected scene leaves behind cannot
        // reach the next case.
        World fresh({dir.path(), {}});
        std::string error;
        EXPECT_FALSE(fresh.LoadSceneFileNow(dir.Write("scenes/Bad.json", scene), &error));
        for (const std::string& fragment : c.expected) {
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "message: " << error << "\nmissing: " << fragment;
        }
    }
}

TEST_F(ButtonBindingTest, ASliderPassesItsNewValueToBindingsWithoutAnArgument) {
    auto* slider = GameObject::Create("Volume")->AddComponent<Slider>();
    auto* target = MakeTarget();
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    // Neither binding has an argument. Scale takes a float and receives the slider's new value;
    // Hit takes nothing and is called without it.
    slider->onValueChanged = {Bind(target, "Scale"), Bind(target, "Hit")};
    // A button's binding to Count is rejected when its argument is missing, but here the slider
    // supplies the number.
    EXPECT_EQ(slider->ValidateContent(), "");
    slider->SetValue(3.6f);  // rounded to 4
    slider->SetValue(4.2f);  // rounded to 4 again: no change, no call
    slider->SetValue(25);    // clamped to 10
    EXPECT_EQ(Calls(), Strings({"Scale:4.000000", "Hit", "Scale:10.000000", "Hit"}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

    // The slider's value is a number and cannot fill a text parameter, so this missing argument is
    // still an error.
    slider->onValueChanged = {Bind(target, "Say")};
    EXPECT_NE(slider->ValidateContent().find("Say needs a text argument"), std::string::npos);
}

}  // namespace
