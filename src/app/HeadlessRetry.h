#pragma once

#include <optional>

#include "app/ShellState.h"

namespace brindle {

// Without a window nobody can press the loading screen's retry button, so
// once the dialog has been up for kWaitSeconds this presses it (and logs so).
class HeadlessRetry {
public:
    static constexpr double kWaitSeconds = 3;

    // Called every frame with the probe's state and the seconds since start.
    void Frame(const ShellState& state, double seconds);

private:
    std::optional<double> shownSince_;
};

}  // namespace brindle
