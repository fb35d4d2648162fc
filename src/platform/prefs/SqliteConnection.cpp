/*
 * Opens, configures and closes one SQLite handle, turning failed calls into SqliteError. Both
 * factories go through the private constructor, which yields an open handle or throws. Statements
 * prepared on the handle must be finalized before it goes, since sqlite3_close refuses while any
 * remain.
 */
#include "platform/prefs/SqliteConnection.h"

#include <sqlite3.h>

#include <string>

#include "platform/prefs/SqliteError.h"

namespace brindle {

SqliteConnection SqliteConnection::Open(const std::filesystem::path& file) {
    return SqliteConnection(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

SqliteConnection SqliteConnection::OpenInMemory() {
    return SqliteConnection(":memory:",
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

SqliteConnection::SqliteConnection(const char* name, int flags) {
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at
    // once.
    const int rc = sqlite3_open_v2(name, &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here: no destructor runs after a throwing constructor.
        const std::string message =
            std::string("open: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        throw SqliteError(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(db_);
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept : db_(other.db_) {
    // Closing null does nothing, so only the new owner closes the handle.
    other.db_ = nullptr;
}

void SqliteConnection::Exec(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    const std::string message = text + ": " + (error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    throw SqliteError(rc, message);
}

void SqliteConnection::SetCheckpointOnClose(bool enabled) {
    // The option is a negative one: enabled passes 0, disabled passes 1.
    const int rc =
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(rc, std::string("no checkpoint on close: ") + sqlite3_errstr(rc));
}

bool SqliteConnection::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

}  // namespace brindle
