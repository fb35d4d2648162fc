/*
 * Turns the recorded frame times into a summary and a line of text. Times are kept in seconds and
 * become milliseconds only when printed.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace brindle {
namespace {

std::string Milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

}  // namespace

FrameTimes::Summary FrameTimes::Summarise(double budgetSeconds) const {
    Summary summary;
    summary.frames = seconds_.size();
    // Leaves the zeros in place; the ranks and back() below need at least one element.
    if (seconds_.empty()) return summary;
    std::vector<float> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time at least that share of frames does not exceed.
    auto rank = [&sorted](double share) {
        // For 240 frames the median is rank 120, at index 119, and the 99th percentile is
        // ceil(237.6) = 238, at index 237. The max keeps a rank of 0 from wrapping below the first
        // index.
        const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return static_cast<double>(sorted[std::max<std::size_t>(at, 1) - 1]);
    };
    summary.median = rank(0.5);
    summary.percentile99 = rank(0.99);
    summary.longest = sorted.back();
    // A frame exactly on budget does not count as over. The budget is narrowed to float to compare
    // at the precision of the stored times.
    summary.overBudget = static_cast<std::size_t>(
        sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), static_cast<float>(budgetSeconds)));
    return summary;
}

std::string FrameTimes::Line(const Summary& summary, double budgetSeconds) {
    if (summary.frames == 0) return "no frames";
    return std::to_string(summary.frames) + (summary.frames == 1 ? " frame" : " frames") + ", median " + Milliseconds(summary.median) + ", 99th percentile " +
           Milliseconds(summary.percentile99) + ", longest " + Milliseconds(summary.longest) + ", " +
           std::to_string(summary.overBudget) + " over " + std::to_string(std::lround(budgetSeconds * 1000)) + " ms";
}

double FrameTimes::ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace brindle
