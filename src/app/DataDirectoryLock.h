#pragma once

#include <filesystem>
#include <string>

namespace brindle {

// One shell per data directory: two shells updating the same content at once
// leave it incomplete. An exclusive flock on a file in the directory, held
// for the life of the object (and released by the kernel if the process dies);
// the file holds the owner's pid so a refused shell can say who has it.
class DataDirectoryLock {
public:
    explicit DataDirectoryLock(const std::filesystem::path& dataDir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    bool Held() const { return held_; }
    // Why the lock is not held: "data directory in use by pid N", or the
    // system's reason when the lock file cannot be opened. Empty when held.
    const std::string& Refusal() const { return refusal_; }

    static constexpr const char* kFileName = "shell.lock";

private:
    int fd_ = -1;
    bool held_ = false;
    std::string refusal_;
};

}  // namespace brindle
