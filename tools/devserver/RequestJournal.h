#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace brindle {

// Every answered request, kept in memory and appended as one JSON line
// {"method","path","status","bytes","time"} to a file that tests read while
// the server runs. Entries are written before the reply goes out, so a client
// that has its answer always finds its request here.
class RequestJournal {
public:
    struct Entry {
        std::string method;
        std::string path;
        unsigned status = 0;
        std::uint64_t bytes = 0;  // body bytes the reply sends
    };

    // Without a file the journal lives in memory only. Throws std::system_error.
    explicit RequestJournal(std::optional<std::filesystem::path> file);
    ~RequestJournal();
    RequestJournal(const RequestJournal&) = delete;
    RequestJournal& operator=(const RequestJournal&) = delete;

    void Record(const Entry& entry);
    JsonArray Entries() const;
    // Forgets every entry, in memory and in the file.
    void Clear();

private:
    mutable std::mutex mutex_;
    JsonArray entries_;
    int fd_ = -1;
};

}  // namespace brindle
