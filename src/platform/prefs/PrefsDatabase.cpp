#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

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

// The value of a row read as (key, type, value), the type column holding the
// PrefsValue index; nullopt for a type this build does not know, which
// answers like a missing key.
std::optional<PrefsValue> ValueOf(const SqliteStatement& row) {
    switch (row.ColumnInt(1)) {
        case kPrefsString:
            return row.ColumnText(2);
        case kPrefsInt:
            return static_cast<std::int32_t>(row.ColumnInt(2));
        // SQLite keeps NaN as NULL.
        case kPrefsFloat:
            return row.ColumnIsNull(2) ? std::numeric_limits<float>::quiet_NaN()
                                       : static_cast<float>(row.ColumnDouble(2));
        default:
            return std::nullopt;
    }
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
    // Commits run on the store's writer thread, so waiting out another
    // connection's write lock costs the main thread nothing; set only now so
    // the checks above still fail fast on a locked file.
    connection.Exec("PRAGMA busy_timeout=2000");
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(connection)));
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenInMemory() {
    SqliteConnection connection = SqliteConnection::OpenInMemory();
    CreateSchema(connection);
    return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(connection)));
}

PrefsDatabase::PrefsDatabase(SqliteConnection connection)
    : connection_(std::move(connection)),
      readAll_(connection_.Handle(), "SELECT key, type, value FROM prefs"),
      readOne_(connection_.Handle(), "SELECT type, value FROM prefs WHERE key = ?1"),
      write_(connection_.Handle(),
             "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
      delete_(connection_.Handle(), "DELETE FROM prefs WHERE key = ?1"),
      deleteAll_(connection_.Handle(), "DELETE FROM prefs"),
      begin_(connection_.Handle(), "BEGIN IMMEDIATE"),
      commit_(connection_.Handle(), "COMMIT"),
      rollback_(connection_.Handle(), "ROLLBACK") {}

PrefsRows PrefsDatabase::ReadAll() {
    PrefsRows rows;
    while (readAll_.Step()) {
        if (std::optional<PrefsValue> value = ValueOf(readAll_))
            rows.emplace(readAll_.ColumnText(0), std::move(*value));
    }
    readAll_.Reset();
    return rows;
}

void PrefsDatabase::Apply(const PrefsChanges& changes) {
    RunStep(begin_);
    try {
        ApplyRows(changes);
        ApplyEdits(changes);
        RunStep(commit_);
    } catch (const SqliteError&) {
        // SQLite may have rolled back already; the first error is the one to report.
        if (connection_.InTransaction()) {
            try {
                RunStep(rollback_);
            } catch (const SqliteError&) {
            }
        }
        throw;
    }
}

void PrefsDatabase::ApplyRows(const PrefsChanges& changes) {
    if (changes.DeletesAll()) RunStep(deleteAll_);
    for (const auto& [key, value] : changes.Changed()) {
        if (changes.Edited().contains(key)) continue;  // written once, edited, below
        if (value) {
            WriteRow(key, *value);
        } else {
            delete_.Bind(1, key);
            RunStep(delete_);
        }
    }
}

void PrefsDatabase::ApplyEdits(const PrefsChanges& changes) {
    for (const auto& [key, edits] : changes.Edited()) {
        std::string text = EditBase(changes, key);
        for (const PrefsEdit& edit : edits) edit.ApplyTo(text);
        WriteRow(key, PrefsValue(std::move(text)));
    }
}

// The string that the edits of key apply to: what the changes' row for it
// holds or, without one, the file's row (empty when it holds no string).
std::string PrefsDatabase::EditBase(const PrefsChanges& changes, std::string_view key) {
    if (const auto row = changes.Changed().find(key); row != changes.Changed().end()) {
        const std::string* text = row->second ? std::get_if<std::string>(&*row->second) : nullptr;
        return text ? *text : std::string();
    }
    if (changes.DeletesAll()) return {};
    readOne_.Bind(1, key);
    std::string text = readOne_.Step() && readOne_.ColumnInt(0) == kPrefsString ? readOne_.ColumnText(1) : std::string();
    readOne_.Reset();
    return text;
}

void PrefsDatabase::WriteRow(std::string_view key, const PrefsValue& value) {
    write_.Bind(1, key);
    write_.Bind(2, static_cast<std::int64_t>(value.index()));
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                write_.Bind(3, std::string_view(v));
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                write_.Bind(3, std::int64_t{v});
            } else {
                write_.Bind(3, double{v});
            }
        },
        value);
    RunStep(write_);
}

}  // namespace brindle
