/*
 * Takes an exclusive, non-blocking lock in the constructor and keeps the descriptor open until
 * destruction, as closing it gives the lock up. Failure is stored, not thrown, so the caller must
 * ask Held() before using the directory.
 */
#include "app/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindle {
namespace {

std::string ReadPid(int fd) {
    char text[32] = {};
    ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    return pid.empty() ? "unknown" : pid;
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        refusal_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        refusal_ = errno == EWOULDBLOCK ? "data directory in use by pid " + ReadPid(fd_)
                                        : "cannot lock " + file.string() + ": " + std::strerror(errno);
        return;
    }
    held_ = true;
    std::string pid = std::to_string(::getpid());
    // Truncating comes first because a shorter pid would leave old digits behind: 678 written over
    // 12345 would read as 67845.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the pid; a refused shell then names no owner.
        return;
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace brindle
