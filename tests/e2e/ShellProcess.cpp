/*
 * Starts the shell binary as a child process and lets a test follow it by pid and by polling files
 * for text. A positive pid_ means a child not yet reaped; Wait resets it to -1 on collecting the
 * status, which turns Signal and the destructor into no-ops. The file helpers keep no state and
 * reread the whole file on each poll.
 */
#include "ShellProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace brindle::test {

std::filesystem::path ShellProcess::Binary() {
    const char* build = std::getenv("BRINDLE_BUILD_DIR");
    if (!build) throw std::runtime_error("BRINDLE_BUILD_DIR is not set; run the tests through ctest");
    return std::filesystem::path(build) / "src" / "app" / "brindle-shell";
}

ShellProcess::ShellProcess(const std::vector<std::string>& args, const std::filesystem::path& output) {
    std::vector<std::string> all = {Binary().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until execv.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            // Both streams share one file offset, so neither overwrites the other's output.
            dup2(fd, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
}

ShellProcess::~ShellProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void ShellProcess::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

std::optional<int> ShellProcess::Wait(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A reaped pid may be reused by the system, so it must not be signalled again.
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that can't be opened gives an empty string, so polling may start before it exists.
    text << in.rdbuf();
    return text.str();
}

int CountOf(const std::string& haystack, const std::string& needle) {
    int count = 0;
    // Resumes after the match, so overlaps don't count: "aa" occurs twice in "aaaa".
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds, int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (CountOf(ReadFile(file), text) < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace brindle::test
