#pragma once

#include <cstdint>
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
    // The update's bytes: on disk of the pass's total (0 = not known), the
    // speed (0 = not known yet) and the seconds left.
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    double bytesPerSecond = 0;
    std::optional<double> secondsLeft;
    bool updateDone = false;
    bool assemblyLoaded = false;
    // Why the load task ended without an assembly; empty until then and on success.
    std::string assemblyError;
    bool socketOpen = false;
    std::string socketAddress;
    // The script's entry class has been started with a loaded assembly.
    bool scriptStarted = false;
    // The loading screen's retry dialog message while the dialog is shown.
    std::string retryMessage;
};

}  // namespace brindle
