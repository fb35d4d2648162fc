// The download speed and time left as the progress line shows them, from
// samples taken each frame.
#include <gtest/gtest.h>

#include <functional>

#include "hotfix/TransferMeter.h"

namespace brindle {
namespace {

struct MeterCase {
    const char* name;
    // Bytes moved by a given second; sampled at 60 frames a second.
    std::function<double(double)> bytesAt;
    double until;
    double speed;  // expected, within 1 %
};

void PrintTo(const MeterCase& c, std::ostream* out) { *out << c.name; }

class TransferMeterCaseTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P(TransferMeterCaseTest, SpeedIsTheAverageOverTheLastWindow) {
    const MeterCase& c = GetParam();
    TransferMeter meter;
    for (double t = 0; t <= c.until + 1e-9; t += 1.0 / 60) meter.Sample(t, static_cast<std::uint64_t>(c.bytesAt(t)));
    EXPECT_NEAR(meter.BytesPerSecond(), c.speed, c.speed * 0.01 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, TransferMeterCaseTest,
    ::testing::Values(MeterCase{"Steady", [](double at) { return 1e6 * at; }, 10, 1e6},
                      MeterCase{"SteadyBeforeTheWindowIsFull", [](double at) { return 5e5 * at; }, 1, 5e5},
                      // From 1 MB/s to 250 KB/s at second 5: three seconds later only the new rate counts.
                      MeterCase{"SlowedDown", [](double at) { return at < 5 ? 1e6 * at : 5e6 + 2.5e5 * (at - 5); }, 9, 2.5e5},
                      MeterCase{"StalledForAWindow", [](double at) { return at < 4 ? 1e6 * at : 4e6; }, 8, 0},
                      // Half the window stalled (1.5 MB in its 3 s): the average over the window, not the last instant.
                      MeterCase{"StalledForHalfAWindow", [](double at) { return at < 4 ? 1e6 * at : 4e6; }, 5.5, 5e5}),
    [](const ::testing::TestParamInfo<MeterCase>& param) { return std::string(param.param.name); });

TEST(TransferMeterTest, UnknownUntilTheSamplesSpanLongEnough) {
    TransferMeter meter;
    EXPECT_EQ(meter.BytesPerSecond(), 0);
    EXPECT_FALSE(meter.SecondsFor(100).has_value());
    meter.Sample(10.0, 0);
    meter.Sample(10.2, 200'000);
    EXPECT_EQ(meter.BytesPerSecond(), 0) << "0.2 s is too short to tell";
    meter.Sample(10.5, 500'000);
    EXPECT_NEAR(meter.BytesPerSecond(), 1e6, 1);
    EXPECT_NEAR(*meter.SecondsFor(2'000'000), 2.0, 1e-6);
    EXPECT_EQ(*meter.SecondsFor(0), 0.0) << "nothing left is no time left";
}

TEST(TransferMeterTest, ResetForgetsTheEarlierPass) {
    TransferMeter meter;
    meter.Sample(0, 0);
    meter.Sample(1, 9'000'000);
    meter.Reset();
    meter.Sample(2, 0);
    meter.Sample(3, 1000);
    EXPECT_NEAR(meter.BytesPerSecond(), 1000, 1e-6);
}

TEST(TransferMeterTest, HoldsABoundedNumberOfSamplesAtAnyFrameRate) {
    TransferMeter meter;
    // A thousand frames a second for a minute: the speed is still the window's.
    for (int ms = 0; ms <= 60'000; ++ms) meter.Sample(ms / 1000.0, static_cast<std::uint64_t>(ms) * 1000);
    EXPECT_NEAR(meter.BytesPerSecond(), 1e6, 1e4);
}

}  // namespace
}  // namespace brindle
