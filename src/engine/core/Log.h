#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line of the engine log.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

/// The engine log: every line goes to each registered sink, in the order the sinks were added.
/// Single-threaded like the rest of the engine: call it from the main thread only.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink and returns its id for RemoveSink. The stderr sink is present from the start
    /// and can be switched off with SetStderr(false) (tests and the sim capture instead).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool enabled);

    static const char* LevelName(LogLevel level);
};

/// Collects log lines while it lives; tests read `lines` to check what was reported.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines;

    /// True when some captured line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    /// How many captured lines contain `fragment`.
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    int sinkId_;
};

} // namespace engine
