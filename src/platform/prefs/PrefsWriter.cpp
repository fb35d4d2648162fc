#include "platform/prefs/PrefsWriter.h"

#include <utility>

#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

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
        } else if (waiting_.Empty()) {
            EmptySaveLog();
        }
        idle_.notify_all();
    }
}

// Under the lock.
void PrefsWriter::EmptySaveLog() {
    if (!saveLog_) return;
    try {
        saveLog_->Truncate();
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
