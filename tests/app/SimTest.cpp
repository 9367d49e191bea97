// The headless runner: arguments, input scripts, the per-frame trace and exit codes.

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sim/InputScript.h"
#include "app/sim/SimRunner.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

/// Moves right at one unit a second while D is held, and notes the frames it saw Space go down.
class TestWalker : public Component {
public:
    float speed = 1;
    void Update() override {
        // Scaling by deltaTime ties the distance to the time the key is held: 30 frames of 1/60 s
        // at speed 1 give 0.5 units.
        if (Input::GetKey(KeyCode::D)) transform().Translate(Vector3(speed * Time::deltaTime(), 0, 0), Space::World);
        if (Input::GetKeyDown(KeyCode::Space)) Log::Info("jump at frame " + std::to_string(Time::frameCount()));
    }
    void Boost(float s) { speed = s; }
};
// These names are what scene files and script lines use: "speed" as a JSON key, "TestWalker.Boost"
// after call. The expected error messages quote them too, so renaming one means changing the table
// of bad cases.
REGISTER_COMPONENT(TestWalker, "TestWalker") {
    t.Field("speed", &TestWalker::speed);
    t.Op("Boost", &TestWalker::Boost);
}

// Calls the runner in-process on a temporary content folder. A test writes its scripts into dir,
// calls Run, then checks the exit code, err, or the trace that Frames parses from out.
class Sim : public ::testing::Test {
protected:
    // Empty is listed as a scene here but gets its file only in the test that loads it. Hidden
    // starts inactive so that a watch on an inactive object can be checked.
    Sim() {
        dir.Write("project.json", R"({"scenes": ["Walk", "Empty"]})");
        dir.Write("scenes/Walk.json",
                  R"({"objects": [{"id": "w", "name": "Walker", "components": [{"type": "TestWalker"}]},
                                  {"id": "h", "name": "Hidden", "active": false}]})");
    }
    // Takes args by value, because --content is put in front of them and the caller's table must
    // stay as it was. Both streams are emptied first, so a test that compares two runs has to copy
    // out.str() before the second.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--content", dir.path().string()});
        return sim::RunSim(args, out, err);
    }
    // Reads out as one JSON object per line. It needs a run with --trace -, and a line that is not
    // JSON makes parse throw, which fails the test.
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

TEST_F(Sim, TraceHasOneLinePerFrameWithClocksWatchAndLog) {
    // Times are given in seconds or, with @, as a frame number. Boost is called after D is
    // released, so it runs without changing the walked distance.
    const auto script = dir.Write("walk.txt",
                                  "# walk right for half a second, then jump\n"
                                  "0 press D\n"
                                  "0.5 release D\n"
                                  "@40 tap Space\n"
                                  "0.75 call TestWalker.Boost 2\n");
    // No --dt is given: one second comes out as 60 frames. The watches cover an id (w), a name
    // (Hidden) and a target that matches nothing.
    ASSERT_EQ(Run({"--scene", "Walk", "--input", script.string(), "--seconds", "1", "--trace", "-", "--watch", "w",
                   "--watch", "Hidden", "--watch", "nothing"}),
              0)
        << err.str();
    const auto frames = Frames();
    // Asserted before indexing; frames[n] holds frame n + 1, so the tap at @40 is looked up in
    // frames[39].
    ASSERT_EQ(frames.size(), 60u);
    EXPECT_EQ(frames[0]["frame"], 1);
    EXPECT_EQ(frames[0]["scene"], "Walk");
    EXPECT_NEAR(frames[59]["time"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(frames[59]["timeScale"], 1.0);
    // D is held for frames 1..30 (the release at 0.5 s applies to frame 31): 0.5 s at 1 unit/s.
    EXPECT_NEAR(frames[59]["watch"]["w"]["position"][0].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(frames[0]["watch"]["Hidden"]["active"], false);
    EXPECT_TRUE(frames[0]["watch"]["nothing"].is_null());
    EXPECT_EQ(frames[39]["log"], nlohmann::json::array({"jump at frame 40"}));
    EXPECT_TRUE(frames[40]["log"].empty()) << "a tap is released the frame after";
}

TEST_F(Sim, SameRunSameTrace) {
    const auto script = dir.Write("s.txt", "0 press D\n");
    ASSERT_EQ(Run({"--scene", "Walk", "--input", script.string(), "--frames", "30", "--dt", "0.02", "--seed", "7",
                   "--trace", "-"}),
              0);
    const std::string first = out.str();
    ASSERT_EQ(Run({"--scene", "Walk", "--input", script.string(), "--frames", "30", "--dt", "0.02", "--seed", "7",
                   "--trace", "-"}),
              0);
    EXPECT_EQ(out.str(), first);
    // Keeps two empty traces from passing as equal.
    EXPECT_EQ(Frames().size(), 30u);
}

TEST_F(Sim, BadArgumentsScriptsAndContentExitWithTwoAndSayWhere) {
    // Comment lines count: the fault is on the third line, hence k.txt:3 in the table.
    const auto badKey = dir.Write("k.txt", "# fine\n0 press D\n1 press Jump\n");
    const auto badVerb = dir.Write("v.txt", "0 hop D\n");
    const auto badCall = dir.Write("c.txt", "0 call TestWalker.Fly\n");
    const auto badArg = dir.Write("a.txt", "0 call TestWalker.Boost fast\n");
    const auto badTime = dir.Write("t.txt", "soon press D\n");
    // This script is well-formed, and fails only because the Empty scene holds no TestWalker to
    // call.
    const auto noTarget = dir.Write("n.txt", "0 call TestWalker.Boost 2\n");
    dir.Write("scenes/Empty.json", R"({"objects": []})");
    // A boolean where a float belongs. Bad is not in project.json's list, so its case passes the
    // path with --scene-file.
    dir.Write("scenes/Bad.json", R"({"objects": [{"id": "x", "components": [{"type": "TestWalker", "speed": true}]}]})");
    struct Case {
        const char* why;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"no scene", {"--frames", "1"}, "exactly one of --scene"},
        {"both scene options", {"--scene", "Walk", "--scene-file", "x.json"}, "exactly one of --scene"},
        {"unknown option", {"--scene", "Walk", "--fast"}, "unknown option \"--fast\""},
        {"missing value", {"--scene"}, "--scene needs a value"},
        {"bad dt", {"--scene", "Walk", "--dt", "0"}, "--dt takes seconds"},
        {"bad screen", {"--scene", "Walk", "--screen", "wide"}, "--screen takes WIDTHxHEIGHT"},
        {"seconds and frames", {"--scene", "Walk", "--seconds", "1", "--frames", "2"}, "not both"},
        {"unknown key", {"--scene", "Walk", "--input", badKey.string()}, "k.txt:3: unknown key \"Jump\""},
        {"unknown action", {"--scene", "Walk", "--input", badVerb.string()}, "v.txt:1: unknown action \"hop\""},
        {"unknown operation", {"--scene", "Walk", "--input", badCall.string()}, "c.txt:1: TestWalker has no operation \"Fly\""},
        {"argument of the wrong kind", {"--scene", "Walk", "--input", badArg.string()}, "a.txt:1: TestWalker.Boost takes float"},
        {"bad time", {"--scene", "Walk", "--input", badTime.string()}, "t.txt:1: bad time \"soon\""},
        {"call with nothing to call", {"--scene", "Empty", "--input", noTarget.string()}, "n.txt:1: no active TestWalker"},
        {"missing script", {"--scene", "Walk", "--input", "/nonexistent/script.txt"}, "cannot open the input script"},
        {"scene not in the list", {"--scene", "Nowhere"}, "'Nowhere' couldn't be loaded"},
        {"bad content", {"--scene-file", (dir.path() / "scenes/Bad.json").string()}, "object \"x\": field \"TestWalker.speed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure.
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST(SimBinary, ExitCodes) {
    // The real executable, as level designers and CI run it.
    const std::string sim = BRAMBLEO_SIM_PATH;
    const std::string content = std::string(BRAMBLEO_FIXTURES_DIR) + "/content";
    auto run = [&](const std::string& args) {
        // system returns a wait status, not the exit code, so it has to be unpacked. A command
        // that did not exit normally becomes -1, which equals neither expected code.
        const int status = std::system((sim + " --content " + content + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--scene Second --frames 3"), 0);
    EXPECT_EQ(run("--scene Broken --frames 3"), 2);
    EXPECT_EQ(run("--frames 3"), 2);
}

} // namespace
