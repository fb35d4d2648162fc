#include "app/LogFile.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace brindle {
namespace {

std::filesystem::path Numbered(const std::filesystem::path& path, int n) {
    return path.string() + "." + std::to_string(n);
}

}  // namespace

LogFile::LogFile(const std::filesystem::path& path, std::uintmax_t maxBytes, int keep)
    : path_(path), maxBytes_(maxBytes), keep_(keep) {
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path());
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the log file " + path_.string());
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::Write(LogLevel level, std::string_view text) {
    if (!file_) return;
    WriteStampedLine(file_, "%Y-%m-%d %H:%M:%S", level, text);
    const long size = std::ftell(file_);
    if (size >= 0 && static_cast<std::uintmax_t>(size) >= maxBytes_) Rotate();
}

void LogFile::Flush() {
    if (file_) std::fflush(file_);
}

// A rename that fails leaves that file in place; the log goes on in a fresh
// file either way, or stops when none can be opened (the terminal still shows).
void LogFile::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(Numbered(path_, keep_), ignored);
    for (int n = keep_ - 1; n >= 1; --n) std::filesystem::rename(Numbered(path_, n), Numbered(path_, n + 1), ignored);
    std::filesystem::rename(path_, Numbered(path_, 1), ignored);
    file_ = std::fopen(path_.c_str(), "a");
}

}  // namespace brindle
