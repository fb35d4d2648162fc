#include "app/FrameTimes.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brindle
