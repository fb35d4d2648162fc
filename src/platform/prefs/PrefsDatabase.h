#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

namespace brindle {

// A stored value; its alternative is the key's type.
using PrefsValue = std::variant<std::string, std::int32_t, float>;

// The SQLite side of PrefsStore: one table of (key, type, value) rows behind
// cached statements. Writes go into a transaction opened by the first write
// after a commit, so a burst of writes costs one sync at Commit. Every
// failure throws SqliteError.
class PrefsDatabase {
public:
    // Opens or creates the store and checks it: a file that is not a
    // database or fails the quick check throws here, before any use.
    static std::unique_ptr<PrefsDatabase> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsDatabase> OpenInMemory();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    std::optional<PrefsValue> Read(std::string_view key);
    void Write(std::string_view key, std::string_view text);
    void Write(std::string_view key, std::int32_t number);
    void Write(std::string_view key, float real);
    void Delete(std::string_view key);
    void DeleteAll();
    // Commits the open transaction, if any. Closing without it rolls back.
    void Commit();

private:
    explicit PrefsDatabase(SqliteConnection connection);
    void BeginIfNeeded();
    template <typename T>
    void WriteRow(std::string_view key, std::int64_t type, T value);

    SqliteConnection connection_;
    SqliteStatement read_;
    SqliteStatement write_;
    SqliteStatement delete_;
    SqliteStatement deleteAll_;
    SqliteStatement begin_;
    SqliteStatement commit_;
};

}  // namespace brindle
