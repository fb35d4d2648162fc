#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brindle {

// One prepared statement, kept for the life of its connection and reused.
// Bind, Step until done or read the row, then Reset before the next use.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1. Text is not copied: it must outlive the
    // next Step, and Reset forgets it.
    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);

    // True when a row is ready to read, false when the statement is done.
    // On failure the statement is Reset and SqliteError thrown.
    bool Step();
    void Reset();

    // Columns are numbered from 0 and read the current row.
    bool ColumnIsNull(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    void Check(int rc, std::string_view step) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace brindle
