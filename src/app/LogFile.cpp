#include "app/LogFile.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace brindle {

LogFile::LogFile(const std::filesystem::path& path) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the log file " + path.string());
}

LogFile::~LogFile() { std::fclose(file_); }

void LogFile::Write(LogLevel level, std::string_view text) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "%s.%03d [%s] %.*s\n", stamp, static_cast<int>(millis), LogLevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

}  // namespace brindle
