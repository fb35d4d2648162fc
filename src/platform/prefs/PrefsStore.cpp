#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/PrefsWriter.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSaveLogSuffix = "-saves";

// SQLite keeps a store in up to four files, and the save log is a fifth; a
// damaged store moves as one, so that a stale log never replays into the
// fresh store.
constexpr std::array<std::string_view, 5> kStoreFileSuffixes = {"", "-wal", "-shm", "-journal",
                                                                kSaveLogSuffix};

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
    for (std::string_view suffix : kStoreFileSuffixes) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) return std::nullopt;
    }
    return aside;
}

void LogSaveLogFailure(std::string_view reason) {
    Log::Error("prefs store going on without its save log, Saves are kept once committed only (" +
               std::string(reason) + ")");
}

// SQLite keeps a database named so in memory; a save log would outlive it.
bool HasSaveLog(const fs::path& file) {
    return file != ":memory:";
}

std::unique_ptr<PrefsSaveLog> OpenSaveLog(const fs::path& file) {
    try {
        return std::make_unique<PrefsSaveLog>(WithSuffix(file, kSaveLogSuffix));
    } catch (const std::system_error& error) {
        LogSaveLogFailure(error.what());
        return nullptr;
    }
}

// Commits the Saves that the save log holds, in order and in one
// transaction, then empties the log. Records already committed before the
// process died are harmless: each sets, deletes or deletes all absolutely.
// A failed commit throws SqliteError and leaves the log for the next open;
// a failure of the log itself gives it up (null).
std::unique_ptr<PrefsSaveLog> Replay(std::unique_ptr<PrefsSaveLog> saveLog, PrefsDatabase& db) {
    try {
        PrefsSaveLog::Contents contents = saveLog->Read();
        if (contents.droppedTail) {
            Log::Warning("prefs store: dropped an unfinished save record: " +
                         saveLog->File().string());
        }
        if (contents.records.empty() && !contents.droppedTail) return saveLog;
        PrefsChanges saved;
        for (PrefsChanges& record : contents.records) saved.Absorb(std::move(record));
        if (!saved.Empty()) db.Apply(saved);
        saveLog->Truncate();
        return saveLog;
    } catch (const std::system_error& error) {
        saveLog->Discard();
        LogSaveLogFailure(error.what());
        return nullptr;
    }
}

// An open database, its save log (null when there is none) and the rows the
// database held at open.
struct Opened {
    std::unique_ptr<PrefsDatabase> db;
    std::unique_ptr<PrefsSaveLog> saveLog;
    PrefsRows rows;
};

Opened Load(std::unique_ptr<PrefsDatabase> db, const fs::path& file) {
    std::unique_ptr<PrefsSaveLog> saveLog = HasSaveLog(file) ? OpenSaveLog(file) : nullptr;
    if (saveLog) saveLog = Replay(std::move(saveLog), *db);
    PrefsRows rows = db->ReadAll();
    return {std::move(db), std::move(saveLog), std::move(rows)};
}

Opened InMemory(const fs::path& file, std::string_view reason) {
    Log::Error("prefs store unavailable, keeping values in memory only: " + file.string() + " (" +
               std::string(reason) + ")");
    return {PrefsDatabase::OpenInMemory(), nullptr, {}};
}

Opened OpenFresh(const fs::path& file) {
    try {
        return Load(PrefsDatabase::Open(file), file);
    } catch (const SqliteError& error) {
        return InMemory(file, error.what());
    }
}

Opened OpenOrRecover(const fs::path& file) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    try {
        return Load(PrefsDatabase::Open(file), file);
    } catch (const SqliteError& error) {
        if (!IsDamage(error, file)) return InMemory(file, error.what());
        const std::optional<fs::path> aside = MoveAside(file);
        if (!aside) return InMemory(file, std::string(error.what()) + "; could not move it aside");
        Log::Error("prefs store damaged, moved aside: " + file.string() + " -> " + aside->string() +
                   " (" + error.what() + ")");
        return OpenFresh(file);
    }
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    Opened opened = OpenOrRecover(file_);
    values_ = std::move(opened.rows);
    writer_ = std::make_unique<PrefsWriter>(std::move(opened.db), std::move(opened.saveLog));
}

PrefsStore::~PrefsStore() {
    WaitForSaved();
}

template <typename T>
T PrefsStore::Get(std::string_view key, T fallback) const {
    ReportFailures();
    const auto it = values_.find(key);
    const T* typed = it != values_.end() ? std::get_if<T>(&it->second) : nullptr;
    return typed ? *typed : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    return Get(key, std::string(fallback));
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return Get(key, fallback);
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    return Get(key, fallback);
}

void PrefsStore::Set(std::string_view key, PrefsValue value) {
    ReportFailures();
    unsaved_.Set(key, value);
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

bool PrefsStore::EditString(std::string_view key, std::size_t size, std::vector<PrefsEdit>&& edits) {
    ReportFailures();
    const auto it = values_.find(key);
    std::string* text = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
    if (!text || text->size() != size) return false;
    for (PrefsEdit& edit : edits) {
        // Fitted here, so that every later replay of it cuts the same way.
        PrefsEdit fitted = std::move(edit).FittedTo(text->size());
        fitted.ApplyTo(*text);
        unsaved_.Edit(key, std::move(fitted));
    }
    return true;
}

bool PrefsStore::HasKey(std::string_view key) const {
    ReportFailures();
    return values_.find(key) != values_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    ReportFailures();
    unsaved_.Delete(key);
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PrefsStore::DeleteAll() {
    ReportFailures();
    unsaved_.DeleteAll();
    values_.clear();
}

void PrefsStore::Save() {
    ReportFailures();
    if (!unsaved_.Empty()) writer_->Commit(unsaved_, values_);
}

void PrefsStore::StartCommit() {
    writer_->StartCommit();
}

void PrefsStore::WaitForSaved() {
    writer_->WaitUntilIdle();
    ReportFailures();
}

void PrefsStore::ReportFailures() const {
    // Every call into the store comes here; most find nothing to report.
    if (!writer_->HasFailures()) return;
    for (const std::string& failure : writer_->TakeFailures())
        Log::Error("prefs store save failed: " + file_.string() + " (" + failure + ")");
    if (std::optional<std::string> failure = writer_->TakeSaveLogFailure())
        LogSaveLogFailure(*failure);
}

const std::filesystem::path& PrefsStore::File() const {
    return file_;
}

}  // namespace brindle
