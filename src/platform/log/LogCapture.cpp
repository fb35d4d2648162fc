/*
 * Registers itself as a log sink for its whole lifetime and stores the lines it receives, in
 * order, for later searches.
 */
#include "platform/log/LogCapture.h"

namespace brindle {

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view text) {
    // The text is copied because the view need not outlive the call.
    lines_.push_back({level, std::string(text)});
}

std::vector<LogCapture::Line> LogCapture::StartingWith(std::string_view prefix) const {
    std::vector<Line> found;
    for (const Line& line : lines_) {
        if (std::string_view(line.text).starts_with(prefix)) found.push_back(line);
    }
    return found;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int count = 0;
    for (const Line& line : lines_) {
        // Matches the whole text exactly, whereas Contains accepts a substring at any level.
        if (line.level == level && line.text == text) ++count;
    }
    return count;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& line : lines_) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace brindle
