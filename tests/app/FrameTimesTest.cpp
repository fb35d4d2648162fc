#include "app/FrameTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace brindle {
namespace {

struct TimesCase {
    const char* name;
    std::vector<double> milliseconds;
    const char* line;
};

void PrintTo(const TimesCase& c, std::ostream* out) { *out << c.name; }

class FrameTimesTest : public ::testing::TestWithParam<TimesCase> {};

TEST_P(FrameTimesTest, SummarisesTheFramesAgainstTheBudget) {
    FrameTimes times;
    for (double ms : GetParam().milliseconds) times.Add(ms / 1000);
    EXPECT_EQ(FrameTimes::Line(times.Summarise(0.016), 0.016), GetParam().line);
}

std::vector<double> OneToHundred() {
    std::vector<double> all;
    for (int ms = 100; ms >= 1; --ms) all.push_back(ms);  // out of order: the summary sorts
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameTimesTest,
    ::testing::Values(TimesCase{"NoFrames", {}, "no frames"},
                      TimesCase{"OneFrame", {4.3}, "1 frame, median 4.3 ms, 99th percentile 4.3 ms, longest 4.3 ms, 0 over 16 ms"},
                      // 17 to 100 ms are over; nearest rank: the 50th and the 99th of 100.
                      TimesCase{"OneToHundred", OneToHundred(),
                                "100 frames, median 50.0 ms, 99th percentile 99.0 ms, longest 100.0 ms, 84 over 16 ms"},
                      // Exactly the budget is within it; one slow frame in a hundred shows only as the longest.
                      TimesCase{"OneSlowFrame", [] {
                                    std::vector<double> all(99, 16.0);
                                    all.push_back(40.0);
                                    return all;
                                }(),
                                "100 frames, median 16.0 ms, 99th percentile 16.0 ms, longest 40.0 ms, 1 over 16 ms"}),
    [](const auto& test) { return std::string(test.param.name); });

// A thread's CPU time grows with its work, never faster than the wall clock,
// and not while it sleeps: what tells a frame's work from its waiting.
TEST(FrameTimesCpuTest, TheThreadsCpuTimeCountsItsWorkAndNotItsSleep) {
    using Clock = std::chrono::steady_clock;
    // The wall interval encloses the CPU one. A thread never taken off its CPU
    // has as much CPU time as wall time; the two clocks' rates may differ by
    // the wall clock's slew (under 0.1 %), hence the last millisecond's room.
    const Clock::time_point wallStart = Clock::now();
    const double cpuStart = FrameTimes::ThreadCpuSeconds();
    volatile double sink = 0;
    while (FrameTimes::ThreadCpuSeconds() - cpuStart < 0.03 && Clock::now() - wallStart < std::chrono::seconds(20)) {
        for (int i = 0; i < 10000; ++i) sink = sink + i;
    }
    const double worked = FrameTimes::ThreadCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    EXPECT_GE(worked, 0.03) << "30 ms of work within 20 s of wall time";
    EXPECT_LE(worked, wall + 0.001);

    const double beforeSleep = FrameTimes::ThreadCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(FrameTimes::ThreadCpuSeconds() - beforeSleep, 0.05);
}

}  // namespace
}  // namespace brindle
