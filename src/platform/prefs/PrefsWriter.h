#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PrefsChanges.h"

namespace brindle {

class PrefsDatabase;

// The one thread that commits a store's saved changes, so that the main
// thread never waits for the disk. Changes handed over while a commit runs
// are merged and committed together next. A failed commit is not logged
// here: its message waits for the owner to take it on its own thread, and
// its changes are committed again with the next ones handed over.
class PrefsWriter {
public:
    explicit PrefsWriter(std::unique_ptr<PrefsDatabase> db);
    // Commits everything handed over, then stops.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    void Commit(PrefsChanges changes);
    // Returns once everything handed over so far is committed or has failed.
    void WaitUntilIdle();
    // The messages of the commits that failed since the last call.
    std::vector<std::string> TakeFailures();

private:
    void Run();
    bool Idle() const { return !busy_ && waiting_.Empty(); }

    std::unique_ptr<PrefsDatabase> db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    PrefsChanges waiting_;
    PrefsChanges failed_;
    std::vector<std::string> failures_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace brindle
