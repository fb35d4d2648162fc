#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brindle::test {

// A brindle-shell child process with its output in a file. The destructor
// kills it if it is still running.
class ShellProcess {
public:
    ShellProcess(const std::vector<std::string>& args, const std::filesystem::path& output);
    ~ShellProcess();
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;

    void Signal(int signal) const;
    // The exit code, or nullopt when it has not ended within `seconds` (or died of a signal).
    std::optional<int> Wait(double seconds);

    static std::filesystem::path Binary();

private:
    pid_t pid_ = -1;
};

// Reads the file again and again until `text` occurs in it `count` times; false on time-out.
bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds, int count = 1);
std::string ReadFile(const std::filesystem::path& file);
int CountOf(const std::string& haystack, const std::string& needle);

}  // namespace brindle::test
