/*
 * Forks a child that runs a body and sends 32-bit reports back through a pipe, so that a test can
 * kill it at a chosen moment. The parent reads with NextReport, ends the child with Kill and then
 * drains the pipe with RemainingReports, which relies on the child being dead.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace brindle::test {

namespace {

constexpr int kReportTimeoutMs = 60'000;

// Ends through _exit or a signal, so the forked copy does not return into the test program or run
// its exit handlers.
[[noreturn]] void RunChild(const ChildProcess::Body& body, int writeFd) {
    try {
        body([writeFd](std::int32_t value) {
            if (write(writeFd, &value, sizeof value) != sizeof value) _exit(2);
        });
        ChildProcess::IdleUntilKilled();
    } catch (...) {
        _exit(3);
    }
}

}  // namespace

ChildProcess::ChildProcess(const Body& body) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        DieWithParent(parent);
        close(fds[0]);
        RunChild(body, fds[1]);
    }
    // If the parent kept this write end open, its reads would never reach end of file.
    close(fds[1]);
    readFd_ = fds[0];
}

ChildProcess::~ChildProcess() {
    Kill();
    close(readFd_);
}

void ChildProcess::DieWithParent(pid_t parent) {
    // The parent may have ended before the signal was asked for.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(4);
}

void ChildProcess::IdleUntilKilled() {
    for (;;) pause();
}

std::optional<std::int32_t> ChildProcess::NextReport() {
    pollfd ready{readFd_, POLLIN, 0};
    // The pipe closing on the child's death also wakes poll; read then returns 0, which gives
    // nullopt.
    if (poll(&ready, 1, kReportTimeoutMs) != 1) return std::nullopt;
    std::int32_t value = 0;
    if (read(readFd_, &value, sizeof value) != sizeof value) return std::nullopt;
    return value;
}

bool ChildProcess::Kill() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGKILL);
    int status = 0;
    const bool reaped = waitpid(pid_, &status, 0) == pid_;
    // Makes a second Kill, such as the destructor's, return early instead of signalling a reused
    // pid.
    pid_ = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::int32_t> ChildProcess::RemainingReports() {
    std::vector<std::int32_t> reports;
    std::int32_t value = 0;
    // The writer is dead, so read ends at end of file.
    while (read(readFd_, &value, sizeof value) == sizeof value) reports.push_back(value);
    return reports;
}

}  // namespace brindle::test
