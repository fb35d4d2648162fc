#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace brindle {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

std::string_view LogLevelName(LogLevel level);

// Writes "<local time>.<milliseconds> [level] text" as one line and flushes,
// so a killed process leaves every line it wrote. timeFormat is strftime's.
void WriteStampedLine(std::FILE* out, const char* timeFormat, LogLevel level,
                      std::string_view text);

// Receives every line that passes the level filter. Sinks are called on the
// thread that logged; the shell logs from the main thread only.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The engine log: one plain-text line per event. The text is exactly what the
// caller passed; decoration (time, level) belongs to the console sink alone.
class Log {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level reach no sink.
    static void SetLevel(LogLevel level);
    static LogLevel Level();

    // The console sink is on by default; headless front ends may replace it.
    static void SetConsoleEnabled(bool enabled);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
};

}  // namespace brindle
