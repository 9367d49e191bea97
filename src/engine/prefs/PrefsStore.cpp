#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";

/// Doubles at or beyond this magnitude round to infinity as floats (it is the midpoint between the
/// largest float and 2^128, and ties go to the even neighbour, 2^128).
constexpr double kFloatOverflow = 0x1.ffffffp127;

/// How many `-N` suffixes a corrupt file's aside name tries before giving up.
constexpr int kMaxAsideSuffix = 1000;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

/// A key or text in double quotes with JSON escapes, safe to print even when it is not UTF-8.
std::string Quoted(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

/// Whether `text` can go into the file: the JSON writer accepts valid UTF-8 only.
bool IsValidUtf8(std::string_view text) {
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

/// The double to put in the file for `value`: the shortest decimal that reads back as `value`
/// when it survives the trip through double, else the exact value of `value` widened to double.
/// Either way the number read back and narrowed to float is `value`, bit for bit.
double FloatForFile(float value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    if (written.ec == std::errc()) {
        double shortest = 0.0;
        const auto read = std::from_chars(text, written.ptr, shortest);
        if (read.ec == std::errc() && std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) ==
                                          std::bit_cast<std::uint32_t>(value)) {
            return shortest;
        }
    }
    return static_cast<double>(value);
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, length);
}

/// Makes a rename or a new file in `folder` durable. Some file systems cannot sync a folder and
/// say so with EINVAL; there is nothing more to do on those. Returns 0 or an errno value.
int SyncFolder(const fs::path& folder) {
    const fs::path target = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
    ::close(fd);
    return error;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& text, std::string& error) {
    // Non-blocking so that a FIFO in the file's place cannot hang the game at start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a parent is a regular file, so there can be no store file either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = "cannot be opened: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot be examined: " + ErrnoText(errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    text.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ReadResult::Ok;
}

/// Writes all of `data` to `fd`, going on after partial writes. Returns 0 or an errno value.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ::write(fd, data.data(), data.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

/// The JSON reader keeps the last of two equal keys in an object without a word; this watches the
/// parse for that in the top-level object and in the sections, and remembers the first case.
class DuplicateKeyWatch {
public:
    bool OnEvent(json::parse_event_t event, const json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            open_.push_back({pendingKey_, {}});
            break;
        case json::parse_event_t::object_end:
            if (!open_.empty()) open_.pop_back();
            break;
        case json::parse_event_t::key: {
            pendingKey_ = parsed.is_string() ? parsed.get<std::string>() : std::string();
            if (open_.empty() || !error_.empty()) break;
            OpenObject& object = open_.back();
            if (object.keys.insert(pendingKey_).second) break;
            if (open_.size() == 1) {
                error_ = "section " + Quoted(pendingKey_) + " appears twice";
            } else if (open_.size() == 2) {
                error_ = "section " + Quoted(object.name) + ": key " + Quoted(pendingKey_) + " appears twice";
            }
            break;
        }
        default:
            break;
        }
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    struct OpenObject {
        std::string name;
        std::set<std::string> keys;
    };
    std::vector<OpenObject> open_;
    std::string pendingKey_;
    std::string error_;
};

std::string StripExceptionPrefix(const char* what) {
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    std::string_view text = what;
    if (!text.empty() && text.front() == '[') {
        const std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

/// The same type as PrefsStore's values (its alias is private).
using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

bool ParseSection(const std::string& name, const json& section, ValueMap& values, std::string& error) {
    const std::string where = "section " + Quoted(name) + ": ";
    if (!section.is_object()) {
        error = where + "not an object";
        return false;
    }
    for (const auto& [key, item] : section.items()) {
        const std::string valueOf = where + "value of " + Quoted(key);
        ValueMap::mapped_type value;
        if (name == kIntSection) {
            if (!item.is_number_integer()) {
                error = valueOf + " is not an integer";
                return false;
            }
            constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<int>::min());
            constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<int>::max());
            const bool inRange = item.is_number_unsigned()
                                     ? item.get<std::uint64_t>() <= std::uint64_t{kMax}
                                     : item.get<std::int64_t>() >= kMin && item.get<std::int64_t>() <= kMax;
            if (!inRange) {
                error = valueOf + " is out of the 32-bit integer range";
                return false;
            }
            value = static_cast<int>(item.get<std::int64_t>());
        } else if (name == kFloatSection) {
            if (!item.is_number()) {
                error = valueOf + " is not a number";
                return false;
            }
            const double number = item.get<double>();
            if (!(std::fabs(number) < kFloatOverflow)) {
                error = valueOf + " is not a finite float";
                return false;
            }
            value = static_cast<float>(number);
        } else {
            if (!item.is_string()) {
                error = valueOf + " is not a string";
                return false;
            }
            value = item.get<std::string>();
        }
        const auto [existing, inserted] = values.emplace(key, std::move(value));
        if (!inserted) {
            const char* other = existing->second.index() == 0   ? kIntSection
                                : existing->second.index() == 1 ? kFloatSection
                                                                : kStringSection;
            error = "key " + Quoted(key) + " is in both sections " + Quoted(other) + " and " + Quoted(name);
            return false;
        }
    }
    return true;
}

/// Reads the file's text into `values`, or says what is wrong with it in `error`.
bool ParseStoreText(const std::string& text, ValueMap& values, std::string& error) {
    // JSON text never holds a raw NUL byte (inside strings it must be escaped), and the reader
    // takes one for the end of the input, which would quietly accept whatever follows it.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        error = "not JSON: a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    DuplicateKeyWatch duplicates;
    json root;
    try {
        root = json::parse(
            text,
            [&duplicates](int, json::parse_event_t event, json& parsed) {
                return duplicates.OnEvent(event, parsed);
            },
            true, false);
    } catch (const json::exception& e) {
        error = "not JSON: " + StripExceptionPrefix(e.what());
        return false;
    }
    if (!root.is_object()) {
        error = std::string("the top level is not an object (found ") + root.type_name() + ")";
        return false;
    }
    for (const auto& [name, section] : root.items()) {
        if (name != kIntSection && name != kFloatSection && name != kStringSection) {
            error = "unknown section " + Quoted(name);
            return false;
        }
        if (!ParseSection(name, section, values, error)) return false;
    }
    if (!duplicates.Error().empty()) {
        error = duplicates.Error();
        return false;
    }
    return true;
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : path_(std::move(file)) { Load(); }

PrefsStore::~PrefsStore() { Save(); }

std::filesystem::path PrefsStore::DefaultPath() {
    const auto absoluteEnv = [](const char* name) -> fs::path {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') return {};
        fs::path path(value);
        return path.is_absolute() ? path : fs::path();
    };
    if (const fs::path data = absoluteEnv("XDG_DATA_HOME"); !data.empty()) {
        return data / "brambleo-quest" / "prefs.json";
    }
    if (const fs::path home = absoluteEnv("HOME"); !home.empty()) {
        return home / ".local" / "share" / "brambleo-quest" / "prefs.json";
    }
    std::error_code error;
    const fs::path here = fs::current_path(error);
    const fs::path path = error ? fs::path("prefs.json") : here / "prefs.json";
    Log::Warning("prefs: neither XDG_DATA_HOME nor HOME is an absolute folder; keeping preferences in " +
                 path.string());
    return path;
}

bool PrefsStore::Load() {
    values_.clear();
    dirty_ = false;
    corruptInPlace_ = false;

    std::string text;
    std::string problem;
    switch (ReadWholeFile(path_, text, problem)) {
    case ReadResult::Missing:
        return true;
    case ReadResult::Ok: {
        ValueMap loaded;
        if (ParseStoreText(text, loaded, problem)) {
            values_ = std::move(loaded);
            return true;
        }
        break;
    }
    case ReadResult::Failed:
        break;
    }

    std::string asideName;
    std::string moveError;
    const std::string head = "prefs: " + path_.string() + " is corrupt (" + problem + "); ";
    if (MoveCorruptAside(asideName, moveError)) {
        Log::Warning(head + "kept as " + asideName + ", starting from defaults");
    } else {
        corruptInPlace_ = true;
        Log::Warning(head + "could not move it aside (" + moveError +
                     "), so it stays in place and is not overwritten; starting from defaults");
    }
    return false;
}

bool PrefsStore::MoveCorruptAside(std::string& asideName, std::string& error) {
    const std::string base = path_.string() + ".corrupt-" + UtcStamp();
    for (int suffix = 0; suffix <= kMaxAsideSuffix; ++suffix) {
        const std::string candidate = suffix == 0 ? base : base + "-" + std::to_string(suffix);
        // RENAME_NOREPLACE: an earlier corrupt copy of the same second is never overwritten.
        int result = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // This file system cannot refuse to replace; check first (nothing else writes here).
            std::error_code ignored;
            if (fs::exists(candidate, ignored)) continue;
            result = std::rename(path_.c_str(), candidate.c_str());
        }
        if (result == 0) {
            asideName = candidate;
            SyncFolder(path_.parent_path());
            return true;
        }
        if (errno != EEXIST) {
            error = ErrnoText(errno);
            return false;
        }
    }
    error = "every name from " + base + " to " + base + "-" + std::to_string(kMaxAsideSuffix) + " is taken";
    return false;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("prefs: SetFloat(" + Quoted(key) + ") refused " +
                   (std::isnan(value) ? "NaN" : "an infinity") + ": only finite floats can be stored");
        return;
    }
    Set(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        Log::Error("prefs: SetString(" + Quoted(key) +
                   ") refused a text that is not valid UTF-8: " + Quoted(value));
        return;
    }
    Set(key, std::string(value));
}

void PrefsStore::Set(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        Log::Error("prefs: refused to store under the key " + Quoted(key) + ": it is not valid UTF-8");
        return;
    }
    const auto it = values_.find(key);
    if (it != values_.end() && it->second.index() == value.index()) {
        // Floats compare by bits: 0 and -0 are different values to keep.
        const bool same = std::holds_alternative<float>(value)
                              ? std::bit_cast<std::uint32_t>(std::get<float>(value)) ==
                                    std::bit_cast<std::uint32_t>(std::get<float>(it->second))
                              : value == it->second;
        if (same) return;
    }
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PrefsStore::Save() {
    if (!dirty_) return true;
    return Write();
}

void PrefsStore::FlushIfDirty() { Save(); }

void PrefsStore::ReportWriteFailure(const std::string& message) {
    if (message == lastFailure_) return;
    lastFailure_ = message;
    Log::Error(message);
}

bool PrefsStore::Write() {
    const std::string failure = "prefs: could not save " + path_.string() + ": ";
    const fs::path folder = path_.parent_path();

    if (corruptInPlace_) {
        std::string asideName;
        std::string moveError;
        if (!MoveCorruptAside(asideName, moveError)) {
            ReportWriteFailure(failure + "the corrupt file there could not be moved aside (" + moveError +
                               ")");
            return false;
        }
        corruptInPlace_ = false;
        Log::Info("prefs: moved the corrupt " + path_.string() + " aside as " + asideName);
    }

    std::string text;
    try {
        json root = {
            {kIntSection, json::object()}, {kFloatSection, json::object()}, {kStringSection, json::object()}};
        for (const auto& [key, value] : values_) {
            if (const int* number = std::get_if<int>(&value)) {
                root[kIntSection][key] = *number;
            } else if (const float* real = std::get_if<float>(&value)) {
                root[kFloatSection][key] = FloatForFile(*real);
            } else {
                root[kStringSection][key] = std::get<std::string>(value);
            }
        }
        text = root.dump(2) + "\n";
    } catch (const json::exception& e) {
        // The setters keep out everything the writer refuses; this is the last line of defence.
        ReportWriteFailure(failure + "cannot encode the values: " + StripExceptionPrefix(e.what()));
        return false;
    }

    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            ReportWriteFailure(failure + "cannot create the folder " + folder.string() + ": " +
                               error.message());
            return false;
        }
    }

    // A name of our own process: two copies of the game never share a temporary file.
    fs::path temporary = path_;
    temporary += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        ReportWriteFailure(failure + "cannot create " + temporary.string() + ": " + ErrnoText(errno));
        return false;
    }
    const auto abandon = [&](const std::string& what, int error) {
        ::unlink(temporary.c_str());
        ReportWriteFailure(failure + what + ": " + ErrnoText(error));
        return false;
    };
    if (const int error = WriteAll(fd, text); error != 0) {
        ::close(fd);
        return abandon("cannot write " + temporary.string(), error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon("cannot sync " + temporary.string(), error);
    }
    if (::close(fd) != 0) return abandon("cannot close " + temporary.string(), errno);
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        return abandon("cannot rename " + temporary.string() + " over it", errno);
    }
    if (const int error = SyncFolder(folder); error != 0) {
        // The new file is in place but may not survive a power loss: stay dirty and write again.
        ReportWriteFailure(failure + "cannot sync the folder " + (folder.empty() ? "." : folder.string()) +
                           ": " + ErrnoText(error));
        return false;
    }

    dirty_ = false;
    if (!lastFailure_.empty()) {
        Log::Info("prefs: saved " + path_.string() + " after an earlier failure");
        lastFailure_.clear();
    }
    return true;
}

} // namespace engine
