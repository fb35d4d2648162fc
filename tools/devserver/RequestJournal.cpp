/*
 * Keeps a list of JSON entries in memory and, when given a file, mirrors each as a line there. One
 * mutex guards both the list and the writes to the descriptor, so entries stand in the same order
 * in each. A negative fd_ means there is no file.
 */
#include "RequestJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <system_error>

namespace brindle {
namespace {

std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Pads to three digits, so 7 ms becomes ".007Z" and times of equal length sort as text.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

RequestJournal::RequestJournal(std::optional<std::filesystem::path> file) {
    if (!file) return;
    fd_ = ::open(file->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open journal " + file->string());
}

RequestJournal::~RequestJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void RequestJournal::Record(const Entry& entry) {
    JsonObject object;
    object["method"] = entry.method;
    object["path"] = entry.path;
    object["status"] = entry.status;
    object["bytes"] = entry.bytes;
    object["time"] = UtcNow();
    // One write() per line on an O_APPEND descriptor: readers never see half a line.
    std::string line = Json::Serialize(object) + "\n";

    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(object));
    // A failed write (full disk) is reported but must not stop the server.
    if (fd_ >= 0 && ::write(fd_, line.data(), line.size()) < 0) {
        std::cerr << "brindle-devserver: journal write failed: " << std::strerror(errno) << "\n";
    }
}

// Returns a copy made under the lock, so the caller can read it while other threads record.
JsonArray RequestJournal::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void RequestJournal::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    // The descriptor is in append mode, so the next write lands at the new end, offset 0, and
    // leaves no gap.
    if (fd_ >= 0 && ::ftruncate(fd_, 0) < 0) {
        throw std::system_error(errno, std::generic_category(), "truncate journal");
    }
}

}  // namespace brindle
