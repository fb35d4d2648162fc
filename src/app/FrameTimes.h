#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brindle {

// The work time of frames: the engine's update, scripts, physics and drawing,
// without the wait for the next frame. Kept per frame for the percentiles.
class FrameTimes {
public:
    struct Summary {
        std::size_t frames = 0;
        double median = 0, percentile99 = 0, longest = 0;  // seconds
        std::size_t overBudget = 0;                         // frames that took longer than the budget
    };

    void Add(double seconds) { seconds_.push_back(static_cast<float>(seconds)); }
    Summary Summarise(double budgetSeconds) const;
    // "240 frames, median 3.1 ms, 99th percentile 9.8 ms, longest 21.4 ms, 2 over 16 ms".
    static std::string Line(const Summary& summary, double budgetSeconds);
    // The CPU time the calling thread has used so far. Beside a frame's wall
    // time it tells work from waiting (for a CPU on a loaded machine, for the
    // display server).
    static double ThreadCpuSeconds();

private:
    std::vector<float> seconds_;
};

}  // namespace brindle
