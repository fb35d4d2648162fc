#pragma once

#include <string>

namespace brindle::test {

// The X pointer and focus are one per display, but CTest runs cases in
// parallel: every case that drives a real window holds the display's turn (an
// exclusive lock on one file shared by all test programs) while it runs.
class DisplayTurn {
public:
    DisplayTurn();
    ~DisplayTurn();
    DisplayTurn(const DisplayTurn&) = delete;
    DisplayTurn& operator=(const DisplayTurn&) = delete;

    // False when the lock file could not be opened or locked.
    bool Held() const { return held_; }

    // Runs a shell command (xdotool, say) with its output silenced; its exit status.
    static int Run(const std::string& command);

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace brindle::test
