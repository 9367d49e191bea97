// The game's part of the headless runner: the level state in each frame of the trace and the
// --level option.

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/GameTrace.h"
#include "app/sim/SimRunner.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "game/level/GameManager.h"
#include "game/level/GlobalValue.h"
#include "support/TestWorld.h"

using testing_support::TempDir;

namespace {

class GameTrace : public ::testing::Test {
protected:
    GameTrace() {
        dir.Write("project.json", R"({"scenes": ["Level 1", "Empty"]})");
        dir.Write("scenes/Level 1.json", R"({"objects": [
            {"id": "start", "name": "Startpoint", "position": [0, 0, 0]},
            {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]}]})");
        dir.Write("scenes/Empty.json", R"({"objects": []})");
        dir.Write("finish.txt", "@3 call GameManager.FinishGame\n");
    }
    ~GameTrace() override { GlobalValue::levelPlaying = -1; }

    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--content", dir.path().string(), "--trace", "-"});
        return sim::RunSim(args, out, err);
    }
    std::vector<nlohmann::json> Frames() const {
        std::vector<nlohmann::json> frames;
        std::istringstream in(out.str());
        std::string line;
        while (std::getline(in, line)) frames.push_back(nlohmann::json::parse(line));
        return frames;
    }

    TempDir dir;
    std::ostringstream out, err;
};

TEST_F(GameTrace, LevelOptionTakesAWholeNumberFromMinusOneToTwenty) {
    struct Case {
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"-1", true},            // no level: the home and feature test scenes
        {"0", true},             // the lowest number above "no level"
        {"1", true},             // the first level
        {"20", true},            // the last level
        {"21", false},           // there are 20 levels
        {"-2", false},           // below "no level"
        {"", false},             // no number at all
        {"seven", false},        // not a number
        {"5.0", false},          // whole numbers only
        {" 5", false},           // no blanks
        {"+5", false},           // no plus sign
        {"5x", false},           // nothing after the number
        {"99999999999", false},  // far out of range, not wrapped round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        GlobalValue::levelPlaying = 13;
        engine::World world({});
        std::string error;
        EXPECT_EQ(sim::ApplyLevelOption(world, c.value, error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(GlobalValue::levelPlaying, std::stoi(c.value));
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_EQ(GlobalValue::levelPlaying, 13) << "a bad value changes nothing";
            EXPECT_NE(error.find(std::string("\"") + c.value + "\""), std::string::npos) << error;
        }
    }
}

TEST_F(GameTrace, BadLevelIsAnErrorNamingTheOption) {
    EXPECT_EQ(Run({"--scene", "Level 1", "--frames", "1", "--level", "21"}), 2);
    EXPECT_NE(err.str().find("--level"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\"21\""), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty()) << "the run does not start";
}

TEST_F(GameTrace, EveryFrameCarriesTheGameStateByName) {
    const std::string prefs = (dir.path() / "prefs.json").string();
    ASSERT_EQ(Run({"--scene", "Level 1", "--frames", "4", "--level", "1", "--prefs", prefs, "--input",
                   (dir.path() / "finish.txt").string()}),
              0)
        << err.str();
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 4u);
    // Playing from the first frame on; the finish called in frame 3 shows in that frame's line.
    EXPECT_EQ(frames[0]["gameState"], "Playing");
    EXPECT_EQ(frames[1]["gameState"], "Playing");
    EXPECT_EQ(frames[2]["gameState"], "Finish");
    EXPECT_EQ(frames[3]["gameState"], "Finish");
    EXPECT_EQ(GlobalValue::levelPlaying, 1);
    // Finishing level 1, the highest unlocked on a fresh install, unlocked level 2.
    engine::PrefsStore saved(prefs);
    EXPECT_EQ(saved.GetInt("LevelHighest", -1), 2);

    ASSERT_EQ(Run({"--scene", "Empty", "--frames", "2"}), 0) << err.str();
    for (const auto& frame : Frames()) {
        ASSERT_TRUE(frame.contains("gameState"));
        EXPECT_TRUE(frame["gameState"].is_null()) << "no GameManager in the scene";
    }
}

}  // namespace
