/*
 * Appends JSON objects to a file, one per line, each stamped with the time in milliseconds since
 * the system clock's epoch. An fd_ of -1 means that no journal is kept, and Record then does
 * nothing.
 */
#include "GameJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

namespace brindle {

GameJournal::GameJournal(std::optional<std::filesystem::path> file) {
    if (!file) return;
    // O_APPEND without O_TRUNC keeps the lines of earlier runs and puts new ones after them.
    fd_ = ::open(file->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(),
                                "cannot open journal " + file->string());
}

GameJournal::~GameJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void GameJournal::Record(JsonObject entry) {
    if (fd_ < 0) return;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    entry["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    std::string line = Json::Serialize(entry) + "\n";
    std::lock_guard lock(mutex_);
    // One write per line with O_APPEND: a reader never sees half a line.
    [[maybe_unused]] ssize_t written = ::write(fd_, line.data(), line.size());
}

}  // namespace brindle
