#pragma once

#include <stdexcept>
#include <string>

namespace brindle {

// A failed SQLite call: the result code decides how the caller recovers
// (a damaged file is moved aside, a busy or failing disk is left alone).
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

    // The primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...), extended bits removed.
    int Code() const { return code_ & 0xff; }

private:
    int code_;
};

}  // namespace brindle
