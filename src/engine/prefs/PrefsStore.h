#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The persistent preference store: integers, floats and texts under string keys, kept in one JSON
/// file in the user's data folder.
///
/// File format (written with sorted keys and two-space indentation):
///
///     {"int": {"LevelHighest": 3}, "float": {"volume": 0.5}, "string": {"name": "Bo"}}
///
/// - One key holds one value of one type: setting a key as an int removes it from the float and
///   string sections, and getting it as another type returns the caller's default.
/// - Integers are 32-bit. Floats are written as the shortest decimal that reads back to the same
///   float bit for bit (or the exact value widened to double when that decimal would not).
/// - A missing section reads as empty, so `{}` is an empty store.
/// - Anything else is corrupt: not JSON, not an object, a section that is not an object, a value
///   of the wrong type (a text or a fraction in "int", an integer beyond 32 bits, a number beyond
///   float range, a non-text in "string"), the same key twice in one object, the same key in two
///   sections, and an unknown top-level section. Unknown sections count as corrupt rather than
///   being ignored because we never write them: such a file was not written by this store, and
///   ignoring a section would drop it at the next save. A corrupt file is never overwritten: it
///   is moved aside to `<name>.corrupt-<UTC time YYYYmmddTHHMMSSZ>` (plus `-1`, `-2`, ... when
///   that name is taken), reported with one warning, and the store starts from defaults.
///
/// Values live in memory; the file is written only when something changed, by Save() or by
/// FlushIfDirty(), which the frame loop calls at the end of every frame. Writing is atomic:
/// a temporary file in the same folder is written, fsynced and renamed over the target, then the
/// folder is fsynced, so a crash leaves the old file or the new one, never a torn one. A failed
/// write is logged once (a repeat of the same failure stays quiet until a write succeeds) and
/// leaves the store dirty, so the next flush tries again.
///
/// Single-threaded like the rest of the engine: use it from the main thread only. One store per
/// file: two stores on the same file would overwrite each other's changes.
class PrefsStore {
public:
    /// Loads `file` at once (see Load). The file and its folder need not exist yet.
    explicit PrefsStore(std::filesystem::path file);
    /// Writes pending changes (Save), so changes made after the last frame's flush are not lost.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Where preferences live on this machine: `$XDG_DATA_HOME/brambleo-quest/prefs.json` when
    /// XDG_DATA_HOME is an absolute path, else `$HOME/.local/share/brambleo-quest/prefs.json` when
    /// HOME is an absolute path, else `prefs.json` in the current folder (with a warning).
    static std::filesystem::path DefaultPath();

    /// Replaces the values in memory with the file's, discarding changes not yet saved. A missing
    /// file means an empty store and is not reported. A corrupt or unreadable file is moved aside
    /// and reported (see the class comment). Returns false when the file was corrupt.
    bool Load();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    /// Setters replace a value of any type held under `key`. A key or text that is not valid
    /// UTF-8, and a float that is not finite, cannot be written to the file: such a call is
    /// refused with an error in the log and changes nothing.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file now if something changed since the last successful write. Returns true
    /// when the file holds the values in memory (also when there was nothing to write), false
    /// when the write failed; the store then stays dirty.
    bool Save();
    /// Save() for the frame loop, called at the end of every frame: the writes of a frame reach
    /// the file by the end of that frame.
    void FlushIfDirty();

    const std::filesystem::path& Path() const { return path_; }
    /// True when the values in memory differ from the file's (a change not yet written).
    bool IsDirty() const { return dirty_; }

private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);
    bool Write();
    void ReportWriteFailure(const std::string& message);
    bool MoveCorruptAside(std::string& asideName, std::string& error);

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    /// A corrupt file that could not be moved aside stays where it is; it is moved before the
    /// next write so that a write never destroys it.
    bool corruptInPlace_ = false;
    /// The last write failure reported, so a failure repeated every frame is logged once.
    std::string lastFailure_;
};

} // namespace engine
