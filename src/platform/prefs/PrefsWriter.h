#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/prefs/PrefsChanges.h"
#include "platform/prefs/PrefsValue.h"

namespace brindle {

class PrefsDatabase;
class PrefsSaveLog;

// The one thread that commits a store's saved changes, so that the main
// thread never waits for the disk. Handing changes over does not wake it:
// StartCommit does (the engine calls it once per frame), and so does a batch
// grown past a limit, WaitUntilIdle and closing. So the Saves of a frame go
// out in one commit and a Save costs no thread hand-over; until their commit
// the save log keeps them. Changes handed over while a commit runs are
// merged and committed together next. A failed commit is not logged
// here: its message waits for the owner to take it on its own thread, and
// its changes are committed again with the next ones handed over.
//
// With a save log, changes are recorded in it as they are handed over, in
// the same step, and the log is emptied only after a commit with nothing
// left waiting: every record in it then belongs to a commit that is done.
// When Saves keep coming faster than commits, the log is compacted: replaced
// by one record of the newest value of each key not yet committed, once it
// would reach three times what the last compaction left (64 KiB at least). So it
// stays within a small multiple of the store's live data however far the
// commits fall behind. A log that fails is removed and the writer goes on
// without it.
class PrefsWriter {
public:
    // saveLog may be null: changes then wait for their commit in memory only.
    PrefsWriter(std::unique_ptr<PrefsDatabase> db, std::unique_ptr<PrefsSaveLog> saveLog);
    // Commits everything handed over, then stops.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Returns once the changes are in the save log (when there is one),
    // taking them: `changes` is left empty. `current` holds the store's
    // values after them, for the log to read an edited value whole from
    // when it needs to.
    void Commit(PrefsChanges& changes, const PrefsRows& current);
    // Wakes the thread to commit everything handed over so far; does not wait.
    void StartCommit();
    // Returns once everything handed over so far is committed or has failed.
    void WaitUntilIdle();
    // Whether a failure waits to be taken; without a lock, so it may answer
    // false for one that has just happened.
    bool HasFailures() const { return hasFailures_.load(std::memory_order_acquire); }
    // The messages of the commits that failed since the last call.
    std::vector<std::string> TakeFailures();
    // Why the save log was given up, once.
    std::optional<std::string> TakeSaveLogFailure();

private:
    void Run();
    bool Idle() const { return !busy_ && waiting_.Empty(); }
    // Under the lock; answers whether the thread is to be notified.
    bool WantCommit();
    // Answers the bytes it wrote to the log.
    std::uint64_t Record(const PrefsChanges& changes, const PrefsRows& current);
    void ShortenSaveLog(std::uint64_t committedEnd, bool offsetValid);
    // The log's size at which a Save compacts it rather than append.
    std::uint64_t CompactAt() const;
    void DropSaveLog(const std::system_error& error);

    std::unique_ptr<PrefsDatabase> db_;
    std::unique_ptr<PrefsSaveLog> saveLog_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    PrefsChanges waiting_;
    PrefsChanges failed_;
    // The batch being committed while busy_; read-only until the commit ends.
    PrefsChanges committing_;
    std::uint64_t compactedSize_ = 0;
    std::uint64_t compactions_ = 0;
    std::vector<std::string> failures_;
    std::optional<std::string> saveLogFailure_;
    // Set with either of the two above, cleared once both are taken.
    std::atomic<bool> hasFailures_ = false;
    // Someone wants waiting_ committed: the thread takes it when it is free.
    bool wanted_ = false;
    // Saves handed over, and the bytes they added to the log, since the thread last took a batch.
    std::uint64_t batchSaves_ = 0;
    std::uint64_t batchBytes_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace brindle
