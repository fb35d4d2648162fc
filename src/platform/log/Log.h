#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace brindle {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

std::string_view LogLevelName(LogLevel level);

// Writes "<local time>.<milliseconds> [level] text" as one line into the
// stream's buffer; the log decides when it is flushed. timeFormat is strftime's.
void WriteStampedLine(std::FILE* out, const char* timeFormat, LogLevel level,
                      std::string_view text);

// Receives every line that passes the level filter. Sinks are called on the
// thread that logged; the shell logs from the main thread only.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
    // Hands buffered lines to the system (where a killed process keeps them).
    virtual void Flush() {}
};

// The engine log: one plain-text line per event. The text is exactly what the
// caller passed; decoration (time, level) belongs to the console sink alone.
//
// Each line is flushed to the system as it is written, except while a frame
// loop batches them (Batch): then lines wait in their streams' buffers until
// the loop's Flush (once per frame and per wait between frames), a full
// buffer, or a warning or error, which flushes every line before it and
// itself at once. A process killed mid-frame loses at most that frame's lines
// below warning, and never a line that came before a warning or error.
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

    // While batching (counted: nested batches end with the outermost), lines
    // below warning are flushed by Flush(); ending the batch flushes too.
    static void Batch(bool on);
    static void Flush();
};

}  // namespace brindle
