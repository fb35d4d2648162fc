#pragma once

#include <optional>
#include <string>

namespace brindle {

// What the shell has reached, as the terminal view shows it. Filled each
// frame from the managers by ShellProbe.
struct ShellState {
    // The loading screen's bar, 0..1, while the screen exists.
    std::optional<float> loadingPercent;
    bool serverInfo = false;
    int onlineVersion = 0;
    int localVersion = 0;
    int filesDownloaded = 0;
    bool updateDone = false;
    bool assemblyLoaded = false;
    bool socketOpen = false;
    std::string socketAddress;
    bool scriptStarted = false;
};

}  // namespace brindle
