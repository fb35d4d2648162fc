#pragma once

#include <filesystem>
#include <string_view>

struct sqlite3;

namespace brindle {

// An open SQLite database. Every failure throws SqliteError with SQLite's
// own message; nothing here decides what a failure means.
class SqliteConnection {
public:
    // Opens file for reading and writing, creating it when missing.
    static SqliteConnection Open(const std::filesystem::path& file);
    static SqliteConnection OpenInMemory();

    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&&) = delete;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements, discarding any rows.
    void Exec(std::string_view sql);
    // Whether closing the last connection folds the log file into the main
    // file (SQLite's default) or leaves both files as they are.
    void SetCheckpointOnClose(bool enabled);
    // True between BEGIN and COMMIT (or an automatic rollback after an error).
    bool InTransaction() const;
    sqlite3* Handle() const { return db_; }

private:
    SqliteConnection(const char* name, int flags);

    sqlite3* db_ = nullptr;
};

}  // namespace brindle
