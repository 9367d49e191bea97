// The worked example of docs/sim.md, played by the headless runner on the real feature test
// scene: a death in the pit, the revive offer, a revive with a life at the last checkpoint, and
// the finish. The script is read from the document itself, so the example stays true.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/SimRunner.h"
#include "support/TestWorld.h"

namespace {

/// The first code block after the heading that starts with `heading`.
std::string CodeBlockAfter(const std::string& document, const std::string& heading) {
    const size_t at = document.find("\n" + heading);
    if (at == std::string::npos) return "";
    const size_t open = document.find("```\n", at);
    if (open == std::string::npos) return "";
    const size_t from = open + 4;
    const size_t close = document.find("```", from);
    return close == std::string::npos ? "" : document.substr(from, close - from);
}

TEST(LevelRunSim, TheDocumentedRunDiesRevivesWithALifeAndFinishes) {
    const std::filesystem::path docs =
        std::filesystem::path(BRAMBLEO_CONTENT_DIR).parent_path() / "docs" / "sim.md";
    std::ifstream in(docs);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = CodeBlockAfter(text.str(), "## A whole level run");
    ASSERT_FALSE(script.empty()) << "no script under the heading in " << docs;
    testing_support::TempDir dir;
    const auto scriptFile = dir.Write("revive.txt", script);
    const auto prefs = dir.path() / "prefs.json";

    std::ostringstream out, err;
    ASSERT_EQ(sim::RunSim({"--scene", "Test All Features", "--content", BRAMBLEO_CONTENT_DIR, "--prefs",
                           prefs.string(), "--input", scriptFile.string(), "--seconds", "20", "--trace", "-",
                           "--watch", "Level HUD/Revive Offer", "--watch", "Level HUD/Finish"},
                          out, err),
              0)
        << err.str();

    // The milestones in the order they must come, each with the frame it came in.
    int died = 0, offered = 0, revived = 0, respawned = 0, finished = 0, panel = 0;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        const nlohmann::json f = nlohmann::json::parse(line);
        const int frame = f["frame"];
        const std::string state = f["gameState"].is_string() ? f["gameState"].get<std::string>() : "";
        const nlohmann::json& player = f["player"];
        if (!died && state == "Revive") died = frame;
        if (died && !offered && f["watch"]["Level HUD/Revive Offer"]["active"] == true) offered = frame;
        if (offered && !revived && state == "Playing") revived = frame;
        if (revived && !respawned && player.is_object() && player["isDead"] == false) {
            respawned = frame;
            EXPECT_NEAR(player["position"][0].get<double>(), 19, 1e-3) << "at the checkpoint at x 19";
            EXPECT_EQ(player["inputLastTime"][0].get<double>(), 1) << "facing right";
        }
        if (respawned && !finished && state == "Finish") finished = frame;
        if (finished && !panel && f["watch"]["Level HUD/Finish"]["active"] == true) panel = frame;
    }
    ASSERT_GT(died, 0);
    EXPECT_EQ(offered - died, 60) << "the offer opens 1 s after the advert, which ends at once";
    ASSERT_GT(revived, offered);
    EXPECT_EQ(respawned - revived, 6) << "the fresh player comes 0.1 s after the revive";
    ASSERT_GT(finished, respawned);
    EXPECT_EQ(panel - finished, 120) << "the finish panel opens 2 s after the finish";

    // The saved 5 lives (the default), less the one spent.
    const nlohmann::json store = nlohmann::json::parse(std::ifstream(prefs));
    EXPECT_EQ(store["int"]["SavedLive"], 4);
}

}  // namespace
