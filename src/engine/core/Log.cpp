/*
 * Prints a log line to stderr, unless that is switched off, and then passes it to the registered
 * sinks. The level shortcuts share one write function, and a single process-wide state holds the
 * sinks, the next id and the stderr flag. The capture class is itself a sink, registered from its
 * constructor until its destructor.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = true;
};

// Built on first call, so logging works even from another file's static initialiser.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // The copy gives %s a terminated string, which a string_view does not promise.
    LogLine line{level, std::string(text)};
    if (state.toStderr) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    }
    // A sink may add or remove sinks while it runs; walk a copy so that cannot disturb this line.
    const std::vector<SinkEntry> sinks = state.sinks;
    for (const SinkEntry& entry : sinks) entry.sink(line);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

int Log::AddSink(Sink sink) {
    LogState& state = State();
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

// Ids only count up from 1 and are not handed out again, so a stale id removes nothing.
void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

LogCapture::LogCapture() : sinkId_(Log::AddSink([this](const LogLine& line) { lines.push_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const LogLine& line : lines) {
        if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

} // namespace engine
