/*
 * Checks how ParseAppOptions turns command-line words into AppOptions. The tests cover an empty
 * command line, one that sets the options together, and a table of bad ones. Each parse starts
 * from a fresh AppOptions, so no value carries over from another case.
 */
#include <gtest/gtest.h>

#include "app/desktop/AppOptions.h"

namespace desktop {
namespace {

TEST(AppOptions, DefaultsOpenTheHomeMenuAt1280x720) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseAppOptions({}, o, error)) << error;
    EXPECT_EQ(o.scene, "HomeScene");
    // Tells the default scene apart from one asked for by name, which the scene string alone
    // cannot do.
    EXPECT_FALSE(o.sceneGiven);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_TRUE(o.prefs.empty());  // the user's data folder
}

TEST(AppOptions, ReadsEveryOption) {
    AppOptions o;
    std::string error;
    // The capitals in shot.PNG check that the file ending is accepted in either case.
    ASSERT_TRUE(
        ParseAppOptions({"--scene", "Level 1", "--content", "/c", "--prefs", "/p.json", "--input", "s.txt",
                         "--frames", "90", "--screenshot", "shot.PNG", "--window", "800x600"},
                        o, error))
        << error;
    EXPECT_EQ(o.scene, "Level 1");
    EXPECT_TRUE(o.sceneGiven);
    EXPECT_EQ(o.content, "/c");
    EXPECT_EQ(o.prefs, "/p.json");
    EXPECT_EQ(o.input, "s.txt");
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshot, "shot.PNG");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
}

// Each row pairs bad arguments with a piece of text the error must contain, so the user learns
// which option or value was wrong.
TEST(AppOptions, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},               // missing value
        {{"--frames", "0"}, "--frames takes"},                  // no frames at all
        {{"--frames", "-3"}, "\"-3\""},                         // negative
        {{"--frames", "2.5"}, "\"2.5\""},                       // not whole
        {{"--window", "1280"}, "--window takes WIDTHxHEIGHT"},  // no height
        {{"--window", "0x720"}, "\"0x720\""},                   // empty window
        {{"--window", "99999x10"}, "\"99999x10\""},             // beyond any texture
        {{"--window", "12x34x5"}, "\"12x34x5\""},               // three numbers
        {{"--screenshot", "shot.jpg"}, "ending in .png"},       // not a PNG name
        {{"--scene", ""}, "--scene needs a value"},             // empty scene name
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},  // not an option
        {{"Level 1"}, "unknown option \"Level 1\""},            // a bare word
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(ParseAppOptions(c.args, o, error)) << c.args[0];
        // Only a substring is compared, so the rest of the message can be reworded without
        // breaking the test.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace desktop
