#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace brindle::test {

// The X pointer and focus are one per display, but CTest runs cases in
// parallel: every case that drives a real window holds the display's turn (an
// exclusive lock on a file for that display, shared by all test programs)
// while it runs. Runs on other displays (other xvfb-run servers on the same
// machine) have turns of their own and never wait for each other.
class DisplayTurn {
public:
    // The turn on $DISPLAY, waited for at most `patience`.
    explicit DisplayTurn(std::chrono::milliseconds patience = std::chrono::seconds(90));
    DisplayTurn(std::string_view display, std::chrono::milliseconds patience);
    ~DisplayTurn();
    DisplayTurn(const DisplayTurn&) = delete;
    DisplayTurn& operator=(const DisplayTurn&) = delete;

    // False when the lock file could not be opened, or the turn did not come in time.
    bool Held() const { return held_; }

    // The lock file of a display; a display's screens (":9" and ":9.0") share one.
    static std::filesystem::path LockFile(std::string_view display);

    // Runs a shell command (xdotool, say) with its output silenced; its exit status.
    static int Run(const std::string& command);

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace brindle::test
