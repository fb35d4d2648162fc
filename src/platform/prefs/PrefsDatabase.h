#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsChanges.h"
#include "platform/prefs/PrefsValue.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

namespace brindle {

// The SQLite side of PrefsStore: one table of (key, type, value) rows behind
// cached statements, read whole at open and changed one transaction per
// Apply (a string edited in place is read, edited and written whole). One
// thread at a time: the store opens and reads it, then hands it to its
// writer. Every failure throws SqliteError.
class PrefsDatabase {
public:
    // Opens or creates the store and checks it: a file that is not a
    // database or fails the quick check throws here, before any use.
    static std::unique_ptr<PrefsDatabase> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsDatabase> OpenInMemory();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Every row whose type this build knows.
    PrefsRows ReadAll();
    // Makes the changes in one durable transaction: all of them or, when it
    // throws, none.
    void Apply(const PrefsChanges& changes);

private:
    explicit PrefsDatabase(SqliteConnection connection);
    void ApplyRows(const PrefsChanges& changes);
    void ApplyEdits(const PrefsChanges& changes);
    std::string EditBase(const PrefsChanges& changes, std::string_view key);
    void WriteRow(std::string_view key, const PrefsValue& value);

    SqliteConnection connection_;
    SqliteStatement readAll_;
    SqliteStatement readOne_;
    SqliteStatement write_;
    SqliteStatement delete_;
    SqliteStatement deleteAll_;
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
};

}  // namespace brindle
