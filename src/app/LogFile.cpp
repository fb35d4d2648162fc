#include "app/LogFile.h"

#include <stdexcept>

namespace brindle {

LogFile::LogFile(const std::filesystem::path& path) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the log file " + path.string());
}

LogFile::~LogFile() {
    std::fclose(file_);
}

void LogFile::Write(LogLevel level, std::string_view text) {
    WriteStampedLine(file_, "%Y-%m-%d %H:%M:%S", level, text);
}

}  // namespace brindle
