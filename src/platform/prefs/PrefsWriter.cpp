#include "platform/prefs/PrefsWriter.h"

#include <optional>
#include <utility>

#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsDatabase> db)
    : db_(std::move(db)), thread_([this] { Run(); }) {}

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
            failures_.push_back(std::move(*failure));
            failed_ = std::move(batch);
        }
        idle_.notify_all();
    }
}

}  // namespace brindle
