#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace brindle {

// Records every log line while it lives; tests assert on the lines that matter.
class LogCapture final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    const std::vector<Line>& Lines() const { return lines_; }
    // Lines whose text starts with prefix, in order.
    std::vector<Line> StartingWith(std::string_view prefix) const;
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace brindle
