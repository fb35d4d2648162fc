/*
 * Wraps one prepared statement through its cycle of binding, stepping, reading columns and
 * resetting. Failures of prepare, bind and step become SqliteError, with the message taken from
 * the connection, which must therefore outlive the statement.
 */
#include "platform/prefs/SqliteStatement.h"

#include <sqlite3.h>

#include "platform/prefs/SqliteError.h"

namespace brindle {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    // The length is passed, so sql needs no terminating NUL. A failed prepare leaves stmt_ null,
    // so the throw leaks nothing.
    Check(sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr),
          sql);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // A null pointer would bind SQL NULL rather than an empty text.
    const char* bytes = text.data() ? text.data() : "";
    // SQLITE_STATIC makes SQLite keep the caller's pointer instead of copying the bytes.
    Check(sqlite3_bind_text64(stmt_, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8),
          "bind text");
}

void SqliteStatement::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value), "bind integer");
}

void SqliteStatement::Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value), "bind real");
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Built before Reset, as later calls on the connection can replace its error message.
    const std::string message = std::string(sqlite3_sql(stmt_)) + ": " + sqlite3_errmsg(db_);
    Reset();
    throw SqliteError(rc, message);
}

void SqliteStatement::Reset() {
    // The result is ignored because it repeats the last step's error. sqlite3_reset keeps the
    // bindings, so they are cleared separately, dropping pointers to callers' text.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // Length after the text call: the bytes of the UTF-8 form, embedded NULs included.
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQL NULL comes back as an empty string; ColumnIsNull, asked before this call, tells the two
    // apart.
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void SqliteStatement::Check(int rc, std::string_view step) const {
    if (rc == SQLITE_OK) return;
    throw SqliteError(rc, std::string(step) + ": " + sqlite3_errmsg(db_));
}

}  // namespace brindle
