// The game run for real under a virtual X display (Xvfb, software rendering): it opens its
// window, plays the frames and writes the last one as a PNG, which these tests read back.
// Skipped where xvfb-run is not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/desktop/Png.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class Xvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(BRAMBLEO_XVFB_RUN).empty()) GTEST_SKIP() << "xvfb-run is not installed";
        dir_ = fs::temp_directory_path() / ("brambleo-desktop-xvfb-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_, ec);
    }

    /// Runs the game on the feature test scene for `frames` frames with `script` as its input
    /// script (none when empty) and reads back its screenshot.
    std::optional<RgbImage> Run(const std::string& name, int frames, const std::string& script) {
        const fs::path shot = dir_ / (name + ".png");
        std::string command;
        // Mesa and the X libraries keep memory until exit on purpose; the sanitizer's leak check
        // would report theirs, not ours (our code's leaks are checked by the unit tests). The
        // dummy sound device lets the mixer run without a sound card.
        command += "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ";
        command += Quote(BRAMBLEO_XVFB_RUN) + " -a -s '-screen 0 1280x720x24' ";
        command +=
            Quote(BRAMBLEO_APP_PATH) + " --scene 'Test All Features' --frames " + std::to_string(frames);
        command += " --prefs " + Quote((dir_ / "prefs.json").string());
        command += " --window " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
        command += " --screenshot " + Quote(shot.string());
        if (!script.empty()) {
            const fs::path file = dir_ / (name + ".input");
            std::ofstream(file) << script;
            command += " --input " + Quote(file.string());
        }
        command += " > " + Quote((dir_ / (name + ".log")).string()) + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream logFile(dir_ / (name + ".log"));
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << command << "\n" << log;
        RgbImage image;
        std::string error;
        if (!ReadPng(shot, image, error)) {
            ADD_FAILURE() << error << "\n" << log;
            return std::nullopt;
        }
        return image;
    }

    fs::path dir_;
};

struct Mean {
    double r = 0, g = 0, b = 0;
    double brightness() const { return (r + g + b) / 3; }
};

Mean MeanOf(const RgbImage& image, int x0, int y0, int x1, int y1) {  // rows from the top
    Mean m;
    long n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            const uint8_t* p = image.at(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    }
    if (n) {
        m.r /= double(n);
        m.g /= double(n);
        m.b /= double(n);
    }
    return m;
}

// The player's orange (0.95, 0.55, 0.15) under any light: red well above blue, green between
// (the coins' gold has green near red, the red zones have almost none, pink text has blue).
bool IsPlayerOrange(const uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return r > 110 && b < r * 0.4 && g < r * 0.72 && g > r * 0.4;
}

TEST_F(Xvfb, TheFeatureSceneIsDrawnWithThePlayerAgainstTheSky) {
    const std::optional<RgbImage> image = Run("play", 90, "");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, kWidth);
    EXPECT_EQ(image->height, kHeight);

    // Not one flat colour: the sky, the ground and the UI differ.
    const Mean top = MeanOf(*image, 0, 0, kWidth, kHeight / 4);
    const Mean bottom = MeanOf(*image, 0, kHeight * 3 / 4, kWidth, kHeight);
    EXPECT_GT(std::abs(top.brightness() - bottom.brightness()) + std::abs(top.b - bottom.b), 20);

    // The player: a blob of its orange near the middle of the picture, standing in the sky.
    long count = 0, sumX = 0, minY = kHeight;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!IsPlayerOrange(image->at(x, y))) continue;
            ++count;
            sumX += x;
            minY = std::min<long>(minY, y);
        }
    }
    ASSERT_GT(count, 400) << "no player on the picture";
    const int cx = int(sumX / count);
    EXPECT_GT(cx, kWidth / 4);
    EXPECT_LT(cx, kWidth * 3 / 4);
    // Above the player's head is sky: blue over red, nothing like the player's colour.
    const Mean sky = MeanOf(*image, cx - 5, int(minY) - 60, cx + 5, int(minY) - 40);
    EXPECT_GT(sky.b, sky.r + 20) << "sky above the player at " << cx << "," << minY - 50;
}

// The pause button, clicked through the UI as a finger or the mouse would, and Escape on the
// keyboard both bring up the pause panel: the level darkens under it and its buttons show.
TEST_F(Xvfb, PausingShowsThePausePanel) {
    // Where the panel's Resume button is drawn at this window size, from the engine's layout.
    engine::World world({BRAMBLEO_CONTENT_DIR, "", kWidth, kHeight});
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Test All Features", &error)) << error;
    engine::GameObject* hud = world.FindObject("Level HUD");
    ASSERT_NE(hud, nullptr);
    engine::Transform* resume = hud->transform().Find("Pause Panel/Resume");
    ASSERT_NE(resume, nullptr);
    const std::optional<engine::Rect> r = engine::UISystem::ScreenRect(resume->gameObject());
    ASSERT_TRUE(r);
    // Rows of the picture run from the top; screen pixels from the bottom. Keep to a corner of the
    // button, clear of its label.
    const int rx0 = int(r->x + 4), rx1 = int(r->x + r->width * 0.2f);
    const int ry0 = kHeight - int(r->yMax() - 4), ry1 = kHeight - int(r->yMax() - r->height * 0.25f);

    struct Way {
        const char* name;
        const char* script;
    };
    const Way ways[] = {
        {"click", "@20 click Level HUD/HUD/Pause\n"},  // the HUD's pause button
        {"escape", "@20 tap Escape\n"},                // the keyboard
    };
    for (const Way& way : ways) {
        const std::optional<RgbImage> image = Run(way.name, 45, way.script);
        ASSERT_TRUE(image) << way.name;
        // The button is near white on the panel.
        const Mean button = MeanOf(*image, rx0, ry0, rx1, ry1);
        EXPECT_GT(button.brightness(), 200) << way.name;
        // The panel's shade darkens the whole level: the sky's upper part is far darker than
        // an open sky (at least 0.55 of a light blue), and darker than the button.
        const Mean sky = MeanOf(*image, 0, kHeight / 4, kWidth / 6, kHeight / 3);
        EXPECT_LT(sky.brightness(), 110) << way.name;
    }
}

}  // namespace
}  // namespace desktop
