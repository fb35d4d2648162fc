#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

namespace fs = std::filesystem;

// SQLite keeps a store in up to four files; a damaged store moves as one, so
// that a stale log never replays into the fresh store.
constexpr std::array<const char*, 4> kStoreFileSuffixes = {"", "-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

bool Exists(const fs::path& file) {
    std::error_code ignored;
    return fs::exists(file, ignored);
}

// Errors that say the file itself is unusable. Others (busy, disk full, I/O)
// leave the file alone: it may be sound and belong to someone else right now.
bool IsDamage(const SqliteError& error, const fs::path& file) {
    switch (error.Code()) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:  // a prefs table that is not ours
        case SQLITE_READONLY:
            return true;
        case SQLITE_CANTOPEN:  // an existing file we may not read
            return Exists(file);
        default:
            return false;
    }
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path FreeAsidePath(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + Timestamp();
    fs::path candidate = base;
    for (int n = 2; Exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Renames the store's files next to it; nullopt when any of them stays put.
std::optional<fs::path> MoveAside(const fs::path& file) {
    const fs::path aside = FreeAsidePath(file);
    for (const char* suffix : kStoreFileSuffixes) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) return std::nullopt;
    }
    return aside;
}

std::unique_ptr<PrefsDatabase> InMemory(const fs::path& file, std::string_view reason) {
    Log::Error("prefs store unavailable, keeping values in memory only: " + file.string() + " (" +
               std::string(reason) + ")");
    return PrefsDatabase::OpenInMemory();
}

std::unique_ptr<PrefsDatabase> OpenFresh(const fs::path& file) {
    try {
        return PrefsDatabase::Open(file);
    } catch (const SqliteError& error) {
        return InMemory(file, error.what());
    }
}

std::unique_ptr<PrefsDatabase> OpenOrRecover(const fs::path& file) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    try {
        return PrefsDatabase::Open(file);
    } catch (const SqliteError& error) {
        if (!IsDamage(error, file)) return InMemory(file, error.what());
        const std::optional<fs::path> aside = MoveAside(file);
        if (!aside) return InMemory(file, std::string(error.what()) + "; could not move it aside");
        Log::Error("prefs store damaged, moved aside: " + file.string() + " -> " + aside->string() +
                   " (" + error.what() + ")");
        return OpenFresh(file);
    }
}

std::optional<PrefsValue> Find(PrefsDatabase& db, std::string_view key) {
    try {
        return db.Read(key);
    } catch (const SqliteError& error) {
        Log::Error("prefs store read failed: " + std::string(key) + " (" + error.what() + ")");
        return std::nullopt;
    }
}

template <typename T>
T Get(PrefsDatabase& db, std::string_view key, T fallback) {
    const std::optional<PrefsValue> value = Find(db, key);
    const T* typed = value ? std::get_if<T>(&*value) : nullptr;
    return typed ? *typed : fallback;
}

// A failed write leaves the store as SQLite left it (an error inside the
// transaction may have rolled back the unsaved writes); the caller goes on.
template <typename Action>
void Guarded(std::string_view step, std::string_view key, Action&& action) {
    try {
        action();
    } catch (const SqliteError& error) {
        Log::Error("prefs store " + std::string(step) + " failed: " + std::string(key) + " (" +
                   error.what() + ")");
    }
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file)
    : file_(std::move(file)), db_(OpenOrRecover(file_)) {}

PrefsStore::~PrefsStore() = default;

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    return Get(*db_, key, std::string(fallback));
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return Get(*db_, key, fallback);
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    return Get(*db_, key, fallback);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Guarded("write", key, [&] { db_->Write(key, value); });
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    Guarded("write", key, [&] { db_->Write(key, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Guarded("write", key, [&] { db_->Write(key, value); });
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Find(*db_, key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
    Guarded("delete", key, [&] { db_->Delete(key); });
}

void PrefsStore::DeleteAll() {
    Guarded("delete", "all keys", [&] { db_->DeleteAll(); });
}

void PrefsStore::Save() {
    Guarded("save", file_.string(), [&] { db_->Commit(); });
}

const std::filesystem::path& PrefsStore::File() const {
    return file_;
}

}  // namespace brindle
