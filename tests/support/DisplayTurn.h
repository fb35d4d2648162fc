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
//
// Xvfb resets whenever its last client leaves and refuses connections while it
// does, and between two cases it often has none: a window case's turn also
// opens SDL's connection to the display, retried with a growing wait, and SDL
// keeps it for the rest of the process, so the case's window, its xdotool
// commands and any shell it starts find the server up.
class DisplayTurn {
public:
    // A window case's turn on $DISPLAY: the lock, waited for at most 90 s, and the connection.
    DisplayTurn();
    // The lock alone, on any display, waited for at most `patience`.
    DisplayTurn(std::string_view display, std::chrono::milliseconds patience);
    ~DisplayTurn();
    DisplayTurn(const DisplayTurn&) = delete;
    DisplayTurn& operator=(const DisplayTurn&) = delete;

    // False when the lock file could not be opened, the turn did not come in
    // time, or (a window case's turn) the display could not be reached.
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
