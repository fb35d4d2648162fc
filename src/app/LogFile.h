#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/log/Log.h"

namespace brindle {

// The engine log of a shell run, one stamped line per event, flushed per line
// so that a killed process leaves every line it wrote.
class LogFile : public LogSink {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit LogFile(const std::filesystem::path& path);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(LogLevel level, std::string_view text) override;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace brindle
