#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brindle::test {

// A forked process that runs a body reporting progress through a pipe, then
// idles until it is killed. The parent reads the reports and kills the child
// where it wants a crash. Fork before the test starts threads of its own.
class ChildProcess {
public:
    using Report = std::function<void(std::int32_t)>;
    using Body = std::function<void(const Report&)>;

    explicit ChildProcess(const Body& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // For a body that must keep what it made open (a store, an engine) until
    // the kill: returning would close it and race the parent.
    [[noreturn]] static void IdleUntilKilled();
    // In a forked child: SIGKILL when `parent` ends, so a case killed at its
    // time limit leaves no process of its own behind.
    static void DieWithParent(pid_t parent);

    // The next report, or nullopt when the child exits or stays silent too long.
    std::optional<std::int32_t> NextReport();
    // SIGKILL now; true when the child died of that signal (and not earlier).
    bool Kill();
    // After Kill: the reports written before it that were not read yet.
    std::vector<std::int32_t> RemainingReports();

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

}  // namespace brindle::test
