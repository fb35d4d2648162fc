#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/log/Log.h"

namespace brindle {

// The engine log of a shell run, one stamped line per event, flushed when the
// log says (per line, or per frame while the engine batches), so that a
// killed process leaves every line before its last flush. Once the file reaches
// maxBytes it becomes <file>.1 (the older ones move up to <file>.<keep>, the
// oldest is dropped) and a new file is begun, so long runs stay bounded.
class LogFile : public LogSink {
public:
    static constexpr std::uintmax_t kMaxBytes = 8 * 1024 * 1024;
    static constexpr int kKeep = 3;

    // Throws std::runtime_error when the file cannot be opened.
    explicit LogFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxBytes, int keep = kKeep);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(LogLevel level, std::string_view text) override;
    void Flush() override;

private:
    void Rotate();

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    int keep_;
    std::FILE* file_ = nullptr;
};

}  // namespace brindle
