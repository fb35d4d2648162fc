#include "platform/prefs/PrefsWriter.h"

#include <algorithm>
#include <utility>

#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/SqliteError.h"

namespace brindle {

namespace {

// Cutting off a committed front copies the records after it, which Saves
// wait for; this size makes that rare next to the appends it saves.
constexpr std::uint64_t kCutFrontAt = 32 * 1024 * 1024;
// A log is compacted once it would reach kCompactFactor times what its last
// compaction left (the changes not yet committed then, at most the store's
// live data) or, since it was last emptied, its first record, and not below
// kCompactFloor, so that small stores are not compacted on every Save. A
// Save that rewrites one large key then compacts every second time.
constexpr std::uint64_t kCompactFactor = 3;
constexpr std::uint64_t kCompactFloor = 64 * 1024;
// Saves that pile up without a StartCommit (a burst inside one frame, or an
// owner without frames) wake the writer themselves once there are this many
// or they have logged this much, so the batch held in memory stays small.
constexpr std::uint64_t kWakeAfterSaves = 64;
constexpr std::uint64_t kWakeAfterBytes = 1024 * 1024;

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
    // Every Save is committed now, unless a commit failed: those replay at the next open.
    if (!saveLog_ || !failed_.Empty()) return;
    try {
        saveLog_->Truncate();
    } catch (const std::system_error&) {
        // Left as it is, the log replays harmlessly at the next open.
    }
}

void PrefsWriter::Commit(PrefsChanges& changes, const PrefsRows& current) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Under the same lock as the hand-over: the thread cannot empty the
        // log between the two and lose a record whose commit is still to come.
        if (saveLog_) batchBytes_ += Record(changes, current);
        waiting_.Absorb(changes);
        ++batchSaves_;
        wake = (batchSaves_ >= kWakeAfterSaves || batchBytes_ >= kWakeAfterBytes) && WantCommit();
    }
    if (wake) wake_.notify_one();
}

void PrefsWriter::StartCommit() {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = WantCommit();
    }
    if (wake) wake_.notify_one();
}

bool PrefsWriter::WantCommit() {
    // Wanted with nothing waiting, the flag would hold back the notify of
    // the Saves that come next.
    if (wanted_ || waiting_.Empty()) return false;
    wanted_ = true;
    return true;
}

// Under the lock. A Save that rewrites a key each time (a whole queue) would
// grow the log by the key's size on every Save while commits lag; instead
// the log is replaced by the newest value of each key not yet committed.
std::uint64_t PrefsWriter::Record(const PrefsChanges& changes, const PrefsRows& current) {
    try {
        const bool emptied = saveLog_->Size() == 0;
        if (const std::size_t size = saveLog_->AppendBelow(changes, current, CompactAt())) {
            // What the log starts from again, as after a compaction: a queue
            // recorded whole once, then as its edits.
            if (emptied) compactedSize_ = size;
            return size;
        }
        const PrefsChanges* layers[] = {&failed_, &committing_, &waiting_, &changes};
        saveLog_->Replace(layers, current);
        compactedSize_ = saveLog_->Size();
        ++compactions_;
        return compactedSize_;
    } catch (const std::system_error& error) {
        DropSaveLog(error);
        return 0;
    }
}

std::uint64_t PrefsWriter::CompactAt() const {
    return std::max(kCompactFloor, kCompactFactor * compactedSize_);
}

void PrefsWriter::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    if (WantCommit()) wake_.notify_one();
    idle_.wait(lock, [this] { return Idle(); });
}

std::vector<std::string> PrefsWriter::TakeFailures() {
    std::lock_guard lock(mutex_);
    if (!saveLogFailure_) hasFailures_ = false;
    return std::exchange(failures_, {});
}

std::optional<std::string> PrefsWriter::TakeSaveLogFailure() {
    std::lock_guard lock(mutex_);
    if (failures_.empty()) hasFailures_ = false;
    return std::exchange(saveLogFailure_, std::nullopt);
}

void PrefsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (wanted_ && !waiting_.Empty()); });
        if (waiting_.Empty()) return;
        wanted_ = false;
        batchSaves_ = 0;
        batchBytes_ = 0;
        committing_ = std::exchange(failed_, {});
        committing_.Absorb(waiting_);
        // Every record before this offset is in the batch, unless the log is compacted meanwhile.
        const std::uint64_t batchLogEnd = saveLog_ ? saveLog_->Size() : 0;
        const std::uint64_t compactions = compactions_;
        busy_ = true;
        lock.unlock();
        // Commit reads committing_ under the lock meanwhile; both only read it.
        std::optional<std::string> failure;
        try {
            db_->Apply(committing_);
        } catch (const SqliteError& error) {
            failure = error.what();
        }
        lock.lock();
        busy_ = false;
        if (failure) {
            // The log keeps the failed changes' records: they replay at the next open.
            failures_.push_back(std::move(*failure));
            hasFailures_ = true;
            failed_ = std::exchange(committing_, {});
        } else {
            committing_ = {};
            if (saveLog_) ShortenSaveLog(batchLogEnd, compactions == compactions_);
        }
        idle_.notify_all();
    }
}

// Under the lock, after a commit of every record before committedEnd; an
// offset into the log as it was, so of no use once it has been compacted.
// A log holding edits is not cut (an edit after the cut may apply to a
// value before it): its next compaction shortens it instead. A log whose
// every record is committed is emptied only once it holds half of what
// would compact it: records the file holds already replay harmlessly,
// while an emptied log costs the Saves after it fresh pages and blocks of
// the file and, for a value edited in place, a record of the whole value.
void PrefsWriter::ShortenSaveLog(std::uint64_t committedEnd, bool offsetValid) {
    try {
        if (waiting_.Empty()) {
            if (saveLog_->Size() >= CompactAt() / 2) saveLog_->Truncate();
        } else if (offsetValid && committedEnd >= kCutFrontAt && !saveLog_->HoldsEdits()) {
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
    hasFailures_ = true;
}

}  // namespace brindle
