#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <limits>
#include <type_traits>

#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

// The type column holds the PrefsValue alternative index.
constexpr std::int64_t kString = 0;
constexpr std::int64_t kInt = 1;
constexpr std::int64_t kFloat = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kString, PrefsValue>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<kInt, PrefsValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat, PrefsValue>, float>);

void CreateSchema(SqliteConnection& connection) {
    connection.Exec(
        "CREATE TABLE IF NOT EXISTS prefs("
        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
}

void CheckIntegrity(SqliteConnection& connection) {
    SqliteStatement check(connection.Handle(), "PRAGMA quick_check(1)");
    const std::string verdict = check.Step() ? check.ColumnText(0) : "no answer";
    if (verdict != "ok") throw SqliteError(SQLITE_CORRUPT, "quick check: " + verdict);
}

// A prefs table must be ours or absent; anything else is not this store.
void CheckSchema(SqliteConnection& connection) {
    SqliteStatement columns(
        connection.Handle(),
        "SELECT count(*), total(name IN ('key', 'type', 'value')) FROM pragma_table_info('prefs')");
    columns.Step();
    const std::int64_t count = columns.ColumnInt(0);
    if (count != 0 && !(count == 3 && columns.ColumnDouble(1) == 3)) {
        throw SqliteError(SQLITE_FORMAT, "table prefs has other columns");
    }
}

void RunStep(SqliteStatement& statement) {
    statement.Step();
    statement.Reset();
}

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::Open(const std::filesystem::path& file) {
    SqliteConnection connection = SqliteConnection::Open(file);
    // Only reads until the file is known to be sound, and does not fold the
    // log file in on close, so a damaged store is moved aside as it was found.
    connection.SetCheckpointOnClose(false);
    CheckIntegrity(connection);
    CheckSchema(connection);
    connection.SetCheckpointOnClose(true);
    // WAL with full sync: a commit is on disk when Commit returns, and a
    // crash mid-transaction leaves only uncommitted frames, which are ignored.
    connection.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    CreateSchema(connection);
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(connection)));
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenInMemory() {
    SqliteConnection connection = SqliteConnection::OpenInMemory();
    CreateSchema(connection);
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(connection)));
}

PrefsDatabase::PrefsDatabase(SqliteConnection connection)
    : connection_(std::move(connection)),
      read_(connection_.Handle(), "SELECT type, value FROM prefs WHERE key = ?1"),
      write_(connection_.Handle(),
             "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
      delete_(connection_.Handle(), "DELETE FROM prefs WHERE key = ?1"),
      deleteAll_(connection_.Handle(), "DELETE FROM prefs"),
      begin_(connection_.Handle(), "BEGIN IMMEDIATE"),
      commit_(connection_.Handle(), "COMMIT") {}

std::optional<PrefsValue> PrefsDatabase::Read(std::string_view key) {
    read_.Bind(1, key);
    if (!read_.Step()) {
        read_.Reset();
        return std::nullopt;
    }
    std::optional<PrefsValue> value;
    switch (read_.ColumnInt(0)) {
        case kString:
            value = read_.ColumnText(1);
            break;
        case kInt:
            value = static_cast<std::int32_t>(read_.ColumnInt(1));
            break;
        // SQLite keeps NaN as NULL.
        case kFloat:
            value = read_.ColumnIsNull(1) ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(read_.ColumnDouble(1));
            break;
        default:
            break;  // a type this build does not know answers like a missing key
    }
    read_.Reset();
    return value;
}

void PrefsDatabase::Write(std::string_view key, std::string_view text) {
    WriteRow(key, kString, text);
}

void PrefsDatabase::Write(std::string_view key, std::int32_t number) {
    WriteRow(key, kInt, std::int64_t{number});
}

void PrefsDatabase::Write(std::string_view key, float real) {
    WriteRow(key, kFloat, double{real});
}

template <typename T>
void PrefsDatabase::WriteRow(std::string_view key, std::int64_t type, T value) {
    BeginIfNeeded();
    write_.Bind(1, key);
    write_.Bind(2, type);
    write_.Bind(3, value);
    RunStep(write_);
}

void PrefsDatabase::Delete(std::string_view key) {
    BeginIfNeeded();
    delete_.Bind(1, key);
    RunStep(delete_);
}

void PrefsDatabase::DeleteAll() {
    BeginIfNeeded();
    RunStep(deleteAll_);
}

void PrefsDatabase::Commit() {
    if (connection_.InTransaction()) RunStep(commit_);
}

void PrefsDatabase::BeginIfNeeded() {
    if (!connection_.InTransaction()) RunStep(begin_);
}

}  // namespace brindle
