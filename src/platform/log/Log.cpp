/*
 * Filters log lines by level and sends each one to the console and then to the registered sinks,
 * in the order they were added. All settings live in one process-wide state, including the batch
 * count that decides whether a line is flushed at once or waits. No lock guards that state, so
 * callers must keep to one thread.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace brindle {
namespace {

struct LogState {
    LogLevel level = LogLevel::Info;
    bool console = true;
    int batches = 0;
    std::vector<LogSink*> sinks;
};

// Built on first use, so logging works even from another file's static initialiser.
LogState& State() {
    static LogState state;
    return state;
}

void WriteConsole(LogLevel level, std::string_view text) {
    WriteStampedLine(level <= LogLevel::Info ? stdout : stderr, "%H:%M:%S", level, text);
}

}  // namespace

void WriteStampedLine(std::FILE* out, const char* timeFormat, LogLevel level,
                      std::string_view text) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, timeFormat, &local);
    // "%s" needs terminated text, which holds because LogLevelName returns views of literals; the
    // caller's text may be unterminated, so its length is passed.
    std::fprintf(out, "%s.%03d [%s] %.*s\n", stamp, static_cast<int>(millis),
                 LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
}

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (level < state.level) return;
    // Every line before a warning is out first (the console's go to another stream).
    bool urgent = level >= LogLevel::Warning;
    // Outside a batch the earlier lines have already been flushed, so this is needed only while
    // batching.
    if (urgent && state.batches > 0) Flush();
    if (state.console) WriteConsole(level, text);
    for (LogSink* sink : state.sinks) sink->Write(level, text);
    if (urgent || state.batches == 0) Flush();
}

void Log::Flush() {
    LogState& state = State();
    if (state.console) {
        std::fflush(stdout);
        std::fflush(stderr);
    }
    for (LogSink* sink : state.sinks) sink->Flush();
}

void Log::Batch(bool on) {
    LogState& state = State();
    // Clamped at zero, so a surplus Batch(false) cannot cancel a later Batch(true).
    state.batches = std::max(0, state.batches + (on ? 1 : -1));
    if (state.batches == 0) Flush();
}

void Log::SetLevel(LogLevel level) {
    State().level = level;
}
LogLevel Log::Level() {
    return State().level;
}
void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

void Log::AddSink(LogSink* sink) {
    // The pointer is not owned: a sink must be removed before it is destroyed, and one added twice
    // gets each line twice.
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    // Drops every registration of the sink; an unknown one changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace brindle
