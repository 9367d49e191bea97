#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The UTC second `offsetSeconds` from now as YYYYmmddTHHMMSSZ, the stamp of a corrupt file's copy.
std::string UtcStampAt(int offsetSeconds) {
    const std::time_t when =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + offsetSeconds;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc));
}

int CountLevel(const LogCapture& capture, LogLevel level) {
    return static_cast<int>(std::count_if(capture.lines.begin(), capture.lines.end(),
                                          [level](const LogLine& line) { return line.level == level; }));
}

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

/// Sets or unsets an environment variable for one test and puts the old value back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~EnvVar() { Apply(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
        ::tzset();
    }

    std::string name_;
    std::optional<std::string> old_;
};

/// A fresh, empty folder of the test's own under the system's temporary folder, removed afterwards.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brambleo-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp: " << std::strerror(errno);
        folder_ = pattern;
        file_ = folder_ / "prefs.json";
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(PrefsStoreTest, EveryTypeRoundTripsBitExactThroughAFreshStoreOnTheSameFile) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0},
        {"minus one", -1},
        {"largest int", std::numeric_limits<int>::max()},
        {"smallest int", std::numeric_limits<int>::min()},
        {"ATE123", 1}, // a composite key of the game
    };
    const std::vector<std::pair<std::string, float>> floats = {
        // No exact binary form.
        {"tenth", 0.1f},
        // Needs all 9 significant digits.
        {"third", 1.0f / 3.0f},
        // Differs from 0 only in its sign bit.
        {"negative zero", -0.0f},
        // The ends of the normal and subnormal ranges.
        {"smallest normal", std::numeric_limits<float>::min()},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
        // Its shortest decimal, 3.4028235e38, lies beyond it.
        {"largest", std::numeric_limits<float>::max()},
        {"most negative", std::numeric_limits<float>::lowest()},
        // The last odd integer a float holds.
        {"2^24 - 1", 16777215.0f},
        // One step above 1.
        {"just above one", std::nextafter(1.0f, 2.0f)},
    };
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty text", ""},
        {"", "a value under the empty key"},
        {"unicode ключ", "ünïcødé ✓ 🐸"},
        {"escapes", "quote \" backslash \\ newline \n tab \t slash /"},
        {"control", "\x01\x1f"},
        {"embedded NUL", std::string("a\0b", 3)},
        {"long", std::string(10000, 'x')},
    };
    // Many float bit patterns spread over the whole range, so the decimal conversion is exercised
    // far beyond the hand-picked cases.
    std::vector<std::pair<std::string, float>> sweep;
    std::uint32_t state = 12345;
    while (sweep.size() < 20000) {
        state = state * 1664525u + 1013904223u;
        const float value = std::bit_cast<float>(state);
        if (std::isfinite(value)) sweep.emplace_back("sweep " + std::to_string(sweep.size()), value);
    }

    LogCapture log;
    {
        PrefsStore store(file_);
        for (const auto& [key, value] : ints)
            store.SetInt(key, value);
        for (const auto& [key, value] : floats)
            store.SetFloat(key, value);
        for (const auto& [key, value] : strings)
            store.SetString(key, value);
        for (const auto& [key, value] : sweep)
            store.SetFloat(key, value);
        ASSERT_TRUE(store.Save());
    }
    const PrefsStore reread(file_);
    for (const auto& [key, value] : ints)
        EXPECT_EQ(reread.GetInt(key, 42), value) << key;
    for (const auto& [key, value] : floats)
        EXPECT_EQ(Bits(reread.GetFloat(key, 42.0f)), Bits(value)) << key;
    for (const auto& [key, value] : strings)
        EXPECT_EQ(reread.GetString(key, "?"), value) << key;
    for (const auto& [key, value] : sweep) {
        ASSERT_EQ(Bits(reread.GetFloat(key, 42.0f)), Bits(value)) << key << " = " << value;
    }
    // A missing file, a first save and a clean load are all silent.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST_F(PrefsStoreTest, TheFileHoldsOneSectionPerTypeAndShortFloats) {
    {
        PrefsStore store(file_);
        store.SetInt("coins", 5);
        store.SetFloat("volume", 0.5f);
        store.SetFloat("tenth", 0.1f);
        store.SetString("name", "Bo");
    }
    const json written = json::parse(ReadBytes(file_));
    const json expected = {
        {"int", {{"coins", 5}}},
        // 0.1f is written as the shortest decimal that reads back as it, "0.1", not as the
        // 0.100000001490116... that widening it to double would print.
        {"float", {{"tenth", 0.1}, {"volume", 0.5}}},
        {"string", {{"name", "Bo"}}},
    };
    EXPECT_EQ(written, expected) << written.dump();

    // A file written by someone else in the same format, with sections left out, reads as well.
    WriteBytes(file_, R"({"string": {"language": "fr"}, "int": {"LevelHighest": 4}})");
    const PrefsStore handWritten(file_);
    EXPECT_EQ(handWritten.GetInt("LevelHighest"), 4);
    EXPECT_EQ(handWritten.GetString("language"), "fr");
    EXPECT_FALSE(handWritten.IsDirty());
}

TEST_F(PrefsStoreTest, AKeyHoldsOneValueOfOneType) {
    enum class Type { Int, Float, String };
    const auto setAs = [](PrefsStore& store, Type type) {
        switch (type) {
        case Type::Int:
            store.SetInt("k", 7);
            break;
        case Type::Float:
            store.SetFloat("k", 2.5f);
            break;
        case Type::String:
            store.SetString("k", "text");
            break;
        }
    };
    // Reads "k" as each type with defaults that no setter uses, so a default shows as itself.
    const auto expectOnly = [](const PrefsStore& store, Type type, const std::string& where) {
        EXPECT_TRUE(store.HasKey("k")) << where;
        EXPECT_EQ(store.GetInt("k", -9), type == Type::Int ? 7 : -9) << where;
        EXPECT_EQ(store.GetFloat("k", -9.0f), type == Type::Float ? 2.5f : -9.0f) << where;
        EXPECT_EQ(store.GetString("k", "default"), type == Type::String ? "text" : "default") << where;
    };
    const char* sectionOf[] = {"int", "float", "string"};
    const Type types[] = {Type::Int, Type::Float, Type::String};

    for (const Type first : types) {
        for (const Type second : types) {
            const std::string where = std::string("set as ") + sectionOf[static_cast<int>(first)] +
                                      ", then as " + sectionOf[static_cast<int>(second)];
            const fs::path file = folder_ / (where + ".json");
            {
                PrefsStore store(file);
                setAs(store, first);
                setAs(store, second);
                expectOnly(store, second, where);
                ASSERT_TRUE(store.Save()) << where;
            }
            expectOnly(PrefsStore(file), second, where + ", read back");
            const json written = json::parse(ReadBytes(file));
            for (const char* section : sectionOf) {
                const bool expected = section == std::string(sectionOf[static_cast<int>(second)]);
                EXPECT_EQ(written[section].contains("k"), expected) << where << ": section " << section;
            }
        }
    }
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAllRemoveKeysOfEveryTypeForGood) {
    {
        PrefsStore store(file_);
        store.SetInt("coins", 10);
        store.SetFloat("volume", 0.25f);
        store.SetString("name", "Bo");
        store.SetInt("lives", 3);
        ASSERT_TRUE(store.Save());

        store.DeleteKey("volume");
        store.DeleteKey("name");
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_EQ(store.GetFloat("volume", 1.0f), 1.0f);
        EXPECT_TRUE(store.HasKey("coins"));
        EXPECT_TRUE(store.HasKey("lives"));
        ASSERT_TRUE(store.Save());

        // Deleting what is not there is no change and leaves nothing to write.
        store.DeleteKey("never set");
        EXPECT_FALSE(store.IsDirty());
    }
    {
        PrefsStore store(file_);
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_EQ(store.GetInt("coins"), 10);
        EXPECT_EQ(store.GetInt("lives"), 3);

        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_FALSE(store.HasKey("lives"));
        ASSERT_TRUE(store.Save());
        store.DeleteAll();
        EXPECT_FALSE(store.IsDirty());
    }
    const PrefsStore afterDeleteAll(file_);
    EXPECT_FALSE(afterDeleteAll.HasKey("coins"));
    EXPECT_FALSE(afterDeleteAll.HasKey("lives"));
    EXPECT_EQ(json::parse(ReadBytes(file_)),
              (json{{"int", json::object()}, {"float", json::object()}, {"string", json::object()}}));
}

TEST_F(PrefsStoreTest, WritesOnlyWhenSomethingChanged) {
    {
        PrefsStore store(file_);
        EXPECT_FALSE(store.IsDirty());
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(fs::exists(file_)) << "nothing changed, so nothing is written";

        store.SetInt("coins", 3);
        EXPECT_TRUE(store.IsDirty());
        store.FlushIfDirty();
        EXPECT_FALSE(store.IsDirty());
        EXPECT_EQ(PrefsStore(file_).GetInt("coins"), 3);

        // Once the file is gone, only a real change may bring it back.
        fs::remove(file_);
        store.SetInt("coins", 3);
        EXPECT_FALSE(store.IsDirty()) << "the same value again is no change";
        store.FlushIfDirty();
        EXPECT_FALSE(fs::exists(file_));

        store.SetFloat("volume", 0.0f);
        store.FlushIfDirty();
        store.SetFloat("volume", -0.0f);
        EXPECT_TRUE(store.IsDirty()) << "-0 is a different float from 0";

        // A reload drops what was not saved yet.
        store.SetInt("coins", 99);
        EXPECT_TRUE(store.Load());
        EXPECT_FALSE(store.IsDirty());
        EXPECT_EQ(store.GetInt("coins"), 3);
        EXPECT_EQ(Bits(store.GetFloat("volume", 1.0f)), Bits(0.0f));

        store.SetInt("coins", 4);
    }
    // A change made after the last flush is written when the store goes away with its world.
    EXPECT_EQ(PrefsStore(file_).GetInt("coins"), 4);
}

TEST_F(PrefsStoreTest, SaveReplacesTheFileByRenameAndLeavesNoTemporaryFile) {
    PrefsStore store(file_);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
    const std::string firstContent = ReadBytes(file_);

    // A second name for the first file: a write in place would show through it, a rename cannot.
    const fs::path link = folder_ / "old-link";
    fs::create_hard_link(file_, link);
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);

    store.SetInt("coins", 2);
    ASSERT_TRUE(store.Save());

    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file must be a new one renamed into place";
    EXPECT_EQ(ReadBytes(link), firstContent);
    EXPECT_EQ(PrefsStore(file_).GetInt("coins"), 2);
    EXPECT_EQ(FileNamesIn(folder_), (std::vector<std::string>{"old-link", "prefs.json"}));
}

TEST_F(PrefsStoreTest, SaveCreatesMissingFolders) {
    const fs::path file = folder_ / "data" / "brambleo-quest" / "prefs.json";
    {
        PrefsStore store(file);
        store.SetString("name", "Bo");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(PrefsStore(file).GetString("name"), "Bo");
    EXPECT_EQ(FileNamesIn(file.parent_path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsStoreTest, CorruptFilesAreKeptAsideReportedOnceAndReplacedByDefaults) {
    struct Case {
        const char* what;
        std::string content;
        std::string reason; // a part of the warning that says what is wrong
    };
    const std::vector<Case> cases = {
        // Cut short: not JSON.
        {"cut short", R"({"int": {"coins": 5})", "not JSON"},
        // Zero bytes: our own writes never leave an empty file.
        {"empty", "", "not JSON"},
        // Binary garbage with NUL and bytes that are not UTF-8; the kept copy must match exactly.
        {"binary", std::string("\0\xff\xfe{\x80\n", 6), "not JSON"},
        // Valid JSON followed by a NUL byte and more: the JSON reader alone would stop at the NUL.
        {"NUL after JSON", std::string("{\"int\": {\"coins\": 5}}\0tail", 26),
         "not JSON: a NUL byte at offset 21"},
        // A string that is not UTF-8 inside otherwise valid JSON.
        {"bad UTF-8", "{\"string\": {\"name\": \"\xc3\x28\"}}", "not JSON"},
        // A number beyond double range: no finite float can come of it.
        {"double overflow", R"({"float": {"volume": 1e999}})", "1e999"},
        // Valid JSON, but not an object at the top.
        {"array", "[1, 2]", "the top level is not an object"},
        {"number", "42", "the top level is not an object"},
        // A section that is not an object.
        {"int section array", R"({"int": [1]})", "section \"int\": not an object"},
        {"float section null", R"({"float": null})", "section \"float\": not an object"},
        // Values of the wrong type in "int".
        {"text in int", R"({"int": {"coins": "5"}})",
         "section \"int\": value of \"coins\" is not an integer"},
        {"fraction in int", R"({"int": {"coins": 1.5}})",
         "section \"int\": value of \"coins\" is not an integer"},
        {"bool in int", R"({"int": {"coins": true}})",
         "section \"int\": value of \"coins\" is not an integer"},
        // Integers beyond 32 bits, on both sides and beyond 64 bits.
        {"2^31", R"({"int": {"coins": 2147483648}})",
         "value of \"coins\" is out of the 32-bit integer range"},
        {"-2^31-1", R"({"int": {"coins": -2147483649}})",
         "value of \"coins\" is out of the 32-bit integer range"},
        {"2^64", R"({"int": {"coins": 18446744073709551616}})", "value of \"coins\" is not an integer"},
        // Values of the wrong type in "float" and "string".
        {"text in float", R"({"float": {"volume": "loud"}})",
         "section \"float\": value of \"volume\" is not a number"},
        {"beyond float", R"({"float": {"volume": 1e39}})",
         "section \"float\": value of \"volume\" is not a finite float"},
        {"number in string", R"({"string": {"name": 5}})",
         "section \"string\": value of \"name\" is not a string"},
        // A section we never write.
        {"unknown section", R"({"int": {}, "bool": {"sound": true}})", "unknown section \"bool\""},
        // The reader would keep only the last of two equal keys; the first must not vanish unseen.
        {"key twice", R"({"int": {"coins": 5, "coins": 6}})", "section \"int\": key \"coins\" appears twice"},
        {"section twice", R"({"int": {"a": 1}, "int": {"b": 2}})", "section \"int\" appears twice"},
        // One key, two types.
        {"key in two sections", R"({"int": {"x": 1}, "string": {"x": "1"}})",
         "key \"x\" is in both sections \"int\" and \"string\""},
    };
    const std::regex asideName(R"(prefs\.json\.corrupt-(\d{8}T\d{6}Z))");

    for (const Case& c : cases) {
        const fs::path folder = folder_ / c.what;
        fs::create_directory(folder);
        const fs::path file = folder / "prefs.json";
        WriteBytes(file, c.content);

        const std::string earliest = UtcStampAt(0);
        LogCapture log;
        PrefsStore store(file);
        const std::string latest = UtcStampAt(0);

        const std::vector<std::string> names = FileNamesIn(folder);
        ASSERT_EQ(names.size(), 1u) << c.what;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(names[0], match, asideName)) << c.what << ": " << names[0];
        EXPECT_GE(match[1].str(), earliest) << c.what;
        EXPECT_LE(match[1].str(), latest) << c.what;
        EXPECT_EQ(ReadBytes(folder / names[0]), c.content) << c.what;

        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        const LogLine& line = log.lines[0];
        EXPECT_EQ(line.level, LogLevel::Warning) << c.what;
        const std::string head = "prefs: " + file.string() + " is corrupt (";
        EXPECT_EQ(line.text.rfind(head, 0), 0u) << c.what << ": " << line.text;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << c.what << ": " << line.text;
        const std::string tail = "); kept as " + (folder / names[0]).string() + ", starting from defaults";
        EXPECT_TRUE(line.text.ends_with(tail)) << c.what << ": " << line.text;

        EXPECT_FALSE(store.HasKey("coins")) << c.what;
        EXPECT_EQ(store.GetInt("coins", 77), 77) << c.what;
        EXPECT_FALSE(store.IsDirty()) << c.what;

        // The next save starts a fresh file and leaves the kept copy alone.
        store.SetInt("coins", 1);
        ASSERT_TRUE(store.Save()) << c.what;
        EXPECT_EQ(PrefsStore(file).GetInt("coins"), 1) << c.what;
        EXPECT_EQ(ReadBytes(folder / names[0]), c.content) << c.what;
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
    }
}

TEST_F(PrefsStoreTest, SomethingUnreadableInTheFilesPlaceIsKeptAsideToo) {
    fs::create_directory(file_);
    WriteBytes(file_ / "inside", "kept");

    LogCapture log;
    PrefsStore store(file_);
    const std::vector<std::string> names = FileNamesIn(folder_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(prefs\.json\.corrupt-\d{8}T\d{6}Z)"))) << names[0];
    EXPECT_EQ(ReadBytes(folder_ / names[0] / "inside"), "kept");
    EXPECT_EQ(log.Count("prefs: " + file_.string() + " is corrupt (not a regular file); kept as "), 1);
    EXPECT_EQ(log.lines.size(), 1u);

    store.SetInt("coins", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(file_).GetInt("coins"), 2);
}

TEST_F(PrefsStoreTest, ACorruptCopyNeverReplacesAnEarlierOneAndIsNamedInUtc) {
    // A zone far from UTC: a name made from local time would fall outside the seconds below.
    const EnvVar zone("TZ", "XST-5:30");
    // Copies kept earlier in the same second, under the plain name and the first counter suffix,
    // for every second the load below can fall in.
    std::vector<std::string> earlier;
    for (int second = -1; second <= 5; ++second) {
        const std::string base = "prefs.json.corrupt-" + UtcStampAt(second);
        for (const std::string& name : {base, base + "-1"}) {
            WriteBytes(folder_ / name, "earlier " + name);
            earlier.push_back(name);
        }
    }
    WriteBytes(file_, "not json");

    LogCapture log;
    const std::string earliest = UtcStampAt(0);
    const PrefsStore store(file_);
    const std::string latest = UtcStampAt(0);

    std::vector<std::string> added;
    for (const std::string& name : FileNamesIn(folder_)) {
        if (std::find(earlier.begin(), earlier.end(), name) == earlier.end()) added.push_back(name);
    }
    ASSERT_EQ(added.size(), 1u);
    const std::regex secondCounter(R"(prefs\.json\.corrupt-(\d{8}T\d{6}Z)-2)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(added[0], match, secondCounter)) << added[0];
    EXPECT_GE(match[1].str(), earliest);
    EXPECT_LE(match[1].str(), latest);
    EXPECT_EQ(ReadBytes(folder_ / added[0]), "not json");
    for (const std::string& name : earlier)
        EXPECT_EQ(ReadBytes(folder_ / name), "earlier " + name);
    EXPECT_EQ(log.Count("kept as " + (folder_ / added[0]).string()), 1);
}

TEST_F(PrefsStoreTest, AFailedWriteIsReportedOnceNeverClaimedAndRetried) {
    const fs::path blocker = folder_ / "blocker";
    const fs::path occupied = folder_ / "occupied.json";
    {
        // A store file that cannot exist is simply missing: no noise at load.
        WriteBytes(blocker, "in the way");
        LogCapture log;
        const PrefsStore store(blocker / "prefs.json");
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        fs::remove(blocker);
    }

    struct Case {
        const char* what;
        fs::path file;
        std::function<void()> breakIt;  // makes writing `file` impossible, even for root
        std::function<void()> repairIt; // makes it possible again
        std::string reason;             // the cause the error must name
    };
    const std::vector<Case> cases = {
        // The file's folder is a regular file.
        {"parent is a file", blocker / "prefs.json",
         [&] {
             fs::remove_all(blocker);
             WriteBytes(blocker, "in the way");
         },
         [&] {
             fs::remove(blocker);
             fs::create_directory(blocker);
         },
         "cannot create the folder " + blocker.string() + ": " + std::generic_category().message(ENOTDIR)},
        // A folder has taken the file's place since the load, so the rename cannot land.
        {"target is a folder", occupied,
         [&] {
             fs::remove_all(occupied);
             fs::create_directory(occupied);
             WriteBytes(occupied / "inside", "x");
         },
         [&] { fs::remove_all(occupied); },
         "cannot rename " + occupied.string() + ".tmp-" + std::to_string(::getpid()) +
             " over it: " + std::generic_category().message(EISDIR)},
    };

    for (const Case& c : cases) {
        LogCapture log;
        PrefsStore store(c.file);
        c.breakIt();
        const std::string failure = "prefs: could not save " + c.file.string() + ": " + c.reason;

        store.SetInt("coins", 7);
        EXPECT_FALSE(store.Save()) << c.what;
        EXPECT_TRUE(store.IsDirty()) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_EQ(log.lines[0].level, LogLevel::Error) << c.what;
        EXPECT_EQ(log.lines[0].text, failure) << c.what;

        // The frame loop flushes every frame; the same failure is not repeated in the log.
        for (int frame = 0; frame < 5; ++frame)
            store.FlushIfDirty();
        EXPECT_FALSE(store.Save()) << c.what;
        EXPECT_EQ(log.Count(failure), 1) << c.what;
        EXPECT_EQ(CountLevel(log, LogLevel::Error), 1) << c.what;
        const fs::path temporary = c.file.string() + ".tmp-" + std::to_string(::getpid());
        EXPECT_FALSE(fs::exists(temporary)) << c.what;

        c.repairIt();
        store.FlushIfDirty();
        EXPECT_FALSE(store.IsDirty()) << c.what;
        EXPECT_EQ(PrefsStore(c.file).GetInt("coins"), 7) << c.what;

        // After a success the same failure is news again.
        c.breakIt();
        store.SetInt("coins", 8);
        EXPECT_FALSE(store.Save()) << c.what;
        EXPECT_EQ(log.Count(failure), 2) << c.what;
        c.repairIt();
        EXPECT_TRUE(store.Save()) << c.what;
        EXPECT_EQ(PrefsStore(c.file).GetInt("coins"), 8) << c.what;
    }
}

TEST_F(PrefsStoreTest, RefusesValuesTheFileCannotHoldAndKeepsTheOldOne) {
    struct Case {
        const char* what;
        std::function<void(PrefsStore&)> set;
        std::string message; // a part of the error
    };
    const std::vector<Case> cases = {
        // JSON has no NaN or infinities.
        {"NaN", [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); },
         "SetFloat(\"k\") refused NaN"},
        {"infinity", [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::infinity()); },
         "SetFloat(\"k\") refused an infinity"},
        {"-infinity", [](PrefsStore& s) { s.SetFloat("k", -std::numeric_limits<float>::infinity()); },
         "SetFloat(\"k\") refused an infinity"},
        // JSON text is UTF-8; a lone continuation byte is not.
        {"text not UTF-8", [](PrefsStore& s) { s.SetString("k", "caf\x80"); },
         "SetString(\"k\") refused a text that is not valid UTF-8"},
        {"key not UTF-8", [](PrefsStore& s) { s.SetInt("k\xff", 1); }, "is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        PrefsStore store(file_);
        store.SetInt("k", 1);
        ASSERT_TRUE(store.Save());

        LogCapture log;
        c.set(store);
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_EQ(log.lines[0].level, LogLevel::Error) << c.what;
        EXPECT_NE(log.lines[0].text.find(c.message), std::string::npos)
            << c.what << ": " << log.lines[0].text;
        EXPECT_EQ(store.GetInt("k"), 1) << c.what;
        EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f) << c.what;
        EXPECT_FALSE(store.IsDirty()) << c.what;
        EXPECT_EQ(FileNamesIn(folder_), std::vector<std::string>{"prefs.json"}) << c.what;
    }
}

TEST_F(PrefsStoreTest, DefaultPathPrefersXdgDataHomeThenHomeThenTheCurrentFolder) {
    const fs::path here = fs::current_path();
    struct Case {
        const char* what;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        fs::path expected;
        bool warns;
    };
    const std::vector<Case> cases = {
        // XDG_DATA_HOME wins when it is absolute.
        {"both set", "/data/me", "/home/me", "/data/me/brambleo-quest/prefs.json", false},
        {"XDG only", "/data/me", std::nullopt, "/data/me/brambleo-quest/prefs.json", false},
        // A relative or empty XDG_DATA_HOME is ignored, as the XDG rules say.
        {"XDG relative", "data/me", "/home/me", "/home/me/.local/share/brambleo-quest/prefs.json", false},
        {"XDG empty", "", "/home/me", "/home/me/.local/share/brambleo-quest/prefs.json", false},
        {"XDG unset", std::nullopt, "/home/me", "/home/me/.local/share/brambleo-quest/prefs.json", false},
        // Neither usable: the current folder, with a warning.
        {"HOME relative", std::nullopt, "me", here / "prefs.json", true},
        {"XDG relative, HOME empty", "relative", "", here / "prefs.json", true},
        {"both unset", std::nullopt, std::nullopt, here / "prefs.json", true},
    };
    for (const Case& c : cases) {
        const EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome);
        const EnvVar home("HOME", c.home);
        LogCapture log;
        EXPECT_EQ(PrefsStore::DefaultPath(), c.expected) << c.what;
        EXPECT_EQ(CountLevel(log, LogLevel::Warning), c.warns ? 1 : 0) << c.what;
        if (c.warns) {
            EXPECT_TRUE(log.Contains(c.expected.string())) << c.what;
        }
    }
}

/// Puts the facade back to "no store" whatever a test does.
class PlayerPrefsTest : public PrefsStoreTest {
protected:
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
        PrefsStoreTest::TearDown();
    }
};

TEST_F(PlayerPrefsTest, WithNoStoreGettersGiveDefaultsAndChangesAreRefusedWithAnError) {
    PlayerPrefs::SetStore(nullptr);
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("SavedLive", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "Bo"), "Bo");
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedLive"));
    EXPECT_TRUE(log.lines.empty());

    PlayerPrefs::SetInt("SavedLive", 4);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Al");
    PlayerPrefs::DeleteKey("SavedLive");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(CountLevel(log, LogLevel::Error), 6);
    EXPECT_EQ(log.Count("PlayerPrefs used with no store"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("SavedLive", 5), 5);
}

TEST_F(PlayerPrefsTest, ForwardsToTheCurrentStore) {
    {
        PrefsStore store(file_);
        PlayerPrefs::SetStore(&store);
        EXPECT_EQ(PlayerPrefs::Store(), &store);

        PlayerPrefs::SetInt("SavedCoins", 12);
        PlayerPrefs::SetFloat("volume", 0.5f);
        PlayerPrefs::SetString("language", "fr");
        PlayerPrefs::SetInt("FINGER", 1);
        PlayerPrefs::DeleteKey("FINGER");
        EXPECT_EQ(store.GetInt("SavedCoins"), 12);
        EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
        EXPECT_FALSE(store.HasKey("FINGER"));
        EXPECT_EQ(PlayerPrefs::GetString("language"), "fr");
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(store.IsDirty());

        PlayerPrefs::DeleteAll();
        EXPECT_FALSE(store.HasKey("SavedCoins"));
        PlayerPrefs::SetStore(nullptr);
        EXPECT_EQ(PlayerPrefs::Store(), nullptr);
        EXPECT_EQ(PlayerPrefs::GetInt("SavedCoins", -1), -1);
        store.Load(); // drops the unsaved DeleteAll
    }
    const PrefsStore reread(file_);
    EXPECT_EQ(reread.GetInt("SavedCoins"), 12);
    EXPECT_EQ(reread.GetFloat("volume"), 0.5f);
    EXPECT_EQ(reread.GetString("language"), "fr");
}

} // namespace
} // namespace engine
