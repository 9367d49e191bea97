/*
 * Feeds hand-made SDL events to an EventPump and checks what they do to a real scene's buttons,
 * keys and pause state. The fixture's helpers convert engine screen points into SDL's coordinates
 * and pass each event straight to Handle, bypassing SDL's queue. Step then runs one world frame,
 * after which the tests read the result. The window, world and pump share one size, so a button's
 * centre in the world is also where the event lands.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/EventPump.h"
#include "app/desktop/UIDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

namespace desktop {
namespace {

// Used for the window, the world and the conversions in Finger and Mouse; these must agree or
// presses miss their buttons.
constexpr int kW = 1280, kH = 720;

/// The feature test scene behind a window of SDL's dummy video driver (no display needed), with
/// the event pump the game uses; events are handed to it as SDL would deliver them.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the video subsystem starts, since SDL chooses its driver then.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, kW, kH, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        world_ = std::make_unique<engine::World>(engine::World::Options{BRAMBLEO_CONTENT_DIR, "", kW, kH});
        std::string error;
        ASSERT_TRUE(world_->LoadSceneNow("Test All Features", &error)) << error;
        world_->Frame(1.0 / 60);
        pump_ = std::make_unique<EventPump>(*world_, window_, flashes_, commands_);
    }
    // GoogleTest runs this even when SetUp skipped or failed, so the window may be null. The pump
    // goes first because it was built on the world and the window.
    void TearDown() override {
        pump_.reset();
        world_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    engine::Button* ButtonAt(const char* path) {
        engine::GameObject* o = world_->FindObject(path);
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
    // The path must name an existing UI object, as both lookups are dereferenced unchecked; the
    // tests assert on ButtonAt for the same path first.
    engine::Vector2 CentreOf(const char* path) {
        return engine::UISystem::ScreenRect(*world_->FindObject(path))->center();
    }

    // SDL gives finger positions as fractions of the window with y down, while engine points are
    // pixels with y up. The point (320, 180) becomes x 320 / 1280 = 0.25 and y 1 - 180 / 720 =
    // 0.75.
    void Finger(Uint32 type, SDL_FingerID finger, engine::Vector2 at, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = at.x / kW;
        e.tfinger.y = 1.0f - at.y / kH;
        pump_->Handle(e);
    }
    // Mouse positions are whole pixels with y down, so an engine y of 180 becomes 720 - 180 = 540.
    void Mouse(Uint32 type, Uint32 which, engine::Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(at.x);
        e.button.y = int(kH - at.y);
        pump_->Handle(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        pump_->Handle(e);
    }
    void Step() { world_->Frame(1.0 / 60); }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::World> world_;
    PressFlashes flashes_;
    LevelCommands commands_;
    std::unique_ptr<EventPump> pump_;
};

TEST_F(EventPumpTest, TwoFingersHoldTwoButtonsAtOnce) {
    engine::Button* right = ButtonAt("Controls/Right");
    engine::Button* jump = ButtonAt("Controls/Jump");
    ASSERT_TRUE(right && jump);
    Finger(SDL_FINGERDOWN, 501, CentreOf("Controls/Right"));
    Finger(SDL_FINGERDOWN, 502, CentreOf("Controls/Jump"));
    Step();
    EXPECT_TRUE(right->isPressed());
    EXPECT_TRUE(jump->isPressed());
    // Lifting one finger must release only the button that finger held, so the pump has to keep
    // finger ids apart.
    Finger(SDL_FINGERUP, 502, CentreOf("Controls/Jump"));
    Step();
    EXPECT_TRUE(right->isPressed());  // the other finger still holds it
    EXPECT_FALSE(jump->isPressed());
    Finger(SDL_FINGERUP, 501, CentreOf("Controls/Right"));
    Step();
    EXPECT_FALSE(right->isPressed());
}

TEST_F(EventPumpTest, EventsSdlMakesUpBetweenMouseAndTouchAreDropped) {
    engine::Button* jump = ButtonAt("Controls/Jump");
    ASSERT_NE(jump, nullptr);
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, CentreOf("Controls/Jump"));  // a mouse made from a touch
    Finger(SDL_FINGERDOWN, 7, CentreOf("Controls/Jump"), SDL_MOUSE_TOUCHID);   // a touch made from the mouse
    // Both made-up events go in before a single frame, so either one getting through would show as
    // a press.
    Step();
    EXPECT_FALSE(jump->isPressed());
    // The same spot with a real mouse id does press, which proves the events above were dropped
    // for their source and did not just miss.
    Mouse(SDL_MOUSEBUTTONDOWN, 0, CentreOf("Controls/Jump"));  // the real mouse
    Step();
    EXPECT_TRUE(jump->isPressed());
    Mouse(SDL_MOUSEBUTTONUP, 0, CentreOf("Controls/Jump"));
    Step();
    EXPECT_FALSE(jump->isPressed());
}

TEST_F(EventPumpTest, LosingFocusLetsGoAndPauses) {
    engine::Button* right = ButtonAt("Controls/Right");
    ASSERT_NE(right, nullptr);
    Finger(SDL_FINGERDOWN, 9, CentreOf("Controls/Right"));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_D;
    pump_->Handle(key);
    Step();
    ASSERT_TRUE(right->isPressed());
    ASSERT_TRUE(world_->input().GetKey(engine::KeyCode::D));

    // A window that never had the focus cannot lose it (a virtual display without a window
    // manager sends such events): play goes on.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_TRUE(right->isPressed());
    EXPECT_EQ(world_->clocks().timeScale, 1.0f);

    // The gain has to come first: only after it does the same loss event count.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    // No finger-up or key-up event was sent, so the focus loss itself must have released both.
    EXPECT_FALSE(right->isPressed());
    EXPECT_FALSE(world_->input().GetKey(engine::KeyCode::D));
    EXPECT_TRUE(LevelIsPaused(*world_));
    engine::GameObject* hud = world_->FindObject("Level HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->transform().Find("Pause Panel")->gameObject().activeSelf());

    // Escape resumes.
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // Still the key-down event from above with only its scancode changed.
    pump_->Handle(key);
    Step();
    EXPECT_FALSE(LevelIsPaused(*world_));
}

}  // namespace
}  // namespace desktop
