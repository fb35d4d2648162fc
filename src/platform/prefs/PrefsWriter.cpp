#include "platform/prefs/PrefsWriter.h"

#include <utility>

#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

// Cutting off a committed front copies the records after it, which Saves
// wait for; this size makes that rare next to the appends it saves.
constexpr std::uint64_t kCutFrontAt = 32 * 1024 * 1024;

}  // namespace

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsDatabase> db, std::unique_ptr<PrefsSaveLog> saveLog)
    : db_(std::move(db)), saveLog_(std::move(saveLog)), thread_([this] { Run(); }) {}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PrefsWriter::Commit(PrefsChanges changes) {
    {
        std::lock_guard lock(mutex_);
        // Under the same lock as the hand-over: the thread cannot empty the
        // log between the two and lose a record whose commit is still to come.
        if (saveLog_) {
            try {
                saveLog_->Append(changes);
            } catch (const std::system_error& error) {
                DropSaveLog(error);
            }
        }
        waiting_.Absorb(std::move(changes));
    }
    wake_.notify_one();
}

void PrefsWriter::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return Idle(); });
}

std::vector<std::string> PrefsWriter::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

std::optional<std::string> PrefsWriter::TakeSaveLogFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(saveLogFailure_, std::nullopt);
}

void PrefsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.Empty(); });
        if (waiting_.Empty()) return;
        PrefsChanges batch = std::exchange(failed_, {});
        batch.Absorb(std::exchange(waiting_, {}));
        // Every record before this offset is in the batch.
        const std::uint64_t batchLogEnd = saveLog_ ? saveLog_->Size() : 0;
        busy_ = true;
        lock.unlock();
        std::optional<std::string> failure;
        try {
            db_->Apply(batch);
        } catch (const SqliteError& error) {
            failure = error.what();
        }
        lock.lock();
        busy_ = false;
        if (failure) {
            // The log keeps the failed changes' records: they replay at the next open.
            failures_.push_back(std::move(*failure));
            failed_ = std::move(batch);
        } else if (saveLog_) {
            ShortenSaveLog(batchLogEnd);
        }
        idle_.notify_all();
    }
}

// Under the lock, after a commit of every record before committedEnd.
void PrefsWriter::ShortenSaveLog(std::uint64_t committedEnd) {
    try {
        if (waiting_.Empty()) {
            saveLog_->Truncate();
        } else if (committedEnd >= kCutFrontAt) {
            saveLog_->DropFront(committedEnd);
        }
    } catch (const std::system_error& error) {
        DropSaveLog(error);
    }
}

// Under the lock. Commits go on as before; only a Save not yet committed is
// no longer safe from the process being killed.
void PrefsWriter::DropSaveLog(const std::system_error& error) {
    saveLog_->Discard();
    saveLog_.reset();
    saveLogFailure_ = error.what();
}

}  // namespace brindle
