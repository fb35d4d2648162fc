#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/json/Json.h"

namespace brindle {

// What the game server did with each request, one JSON line per frame
// {"seq","cmd","action","isreconnect","outcome","time"} appended to a file
// that tests read while the server runs (and across its restarts).
class GameJournal {
public:
    // Without a file the journal is not kept. Throws std::system_error.
    explicit GameJournal(std::optional<std::filesystem::path> file);
    ~GameJournal();
    GameJournal(const GameJournal&) = delete;
    GameJournal& operator=(const GameJournal&) = delete;

    void Record(JsonObject entry);

private:
    std::mutex mutex_;
    int fd_ = -1;
};

}  // namespace brindle
