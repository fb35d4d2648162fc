// The update's byte progress: the total from the size list, the bytes on
// disk as they arrive, and a time left that holds up against the clock on a
// throttled server (nginx limit_rate).
#include <gtest/gtest.h>

#include <chrono>

#include "NginxProcess.h"
#include "UpdaterHarness.h"

namespace brindle {
namespace {

const std::string kDll = "HotFixDll/HotFix_Project.dll";
const std::string kBig = "AssetBundles/big.bundle";
constexpr std::uint64_t kBigSize = 8'000'000;
// The 5000 is the size of the kDll file published below; change both together, or done never
// equals kTotal and the sampling loop runs into its limit.
constexpr std::uint64_t kTotal = kBigSize + 5000;

// One sample of the progress, stamped with the seconds since sampling began.
struct Reading {
    double seconds;
    HotFixManager::ByteProgress progress;
};

TEST(HotFixProgressTest, ThrottledDownloadsTimeLeftIsWithinAFifthOfTheTruth) {
    if (!test::NginxProcess::Installed()) GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
    test::UpdaterHarness harness;
    harness.Publish({{kDll, std::string(5000, 'd')}, {kBig, std::string(kBigSize, 'b')}});
    // About 4 s for the big file.
    test::NginxProcess nginx({harness.Server().Root(), harness.Server().CaFile().parent_path(), false, "2m"});
    // Must come before StartUpdate, so that the update downloads from the throttled nginx and not
    // from the harness's own server.
    harness.Set("ContentBaseURL", JsonValue(nginx.HttpsUrl("/")));
    HotFixManager& updater = harness.StartUpdate();
    EXPECT_EQ(updater.Bytes().total, 0u) << "nothing known before the comparison";

    std::vector<Reading> readings;
    auto start = std::chrono::steady_clock::now();
    // The predicate doubles as the sampler: each time RunUntil asks, it stores a reading, and it
    // ends the loop at the first one with all bytes on disk. That last reading is the true end of
    // the download, before the remaining steps up to completion.
    ASSERT_TRUE(harness.RunUntil(
        [&] {
            double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            readings.push_back({now, updater.Bytes()});
            return readings.back().progress.total > 0 && readings.back().progress.done == kTotal;
        },
        20));
    const double end = readings.back().seconds;
    EXPECT_EQ(readings.back().progress.total, kTotal) << "the sizes of the size list";
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(updater.Bytes().secondsLeft, 0.0);

    std::uint64_t before = 0;
    for (const Reading& reading : readings) {
        // Bytes on disk may stand still between readings but never fall.
        ASSERT_GE(reading.progress.done, before) << "at " << reading.seconds << " s";
        ASSERT_LE(reading.progress.done, kTotal);
        before = reading.progress.done;
    }
    for (double share : {0.25, 0.5}) {
        // The first reading at or past the share: 2,001,250 bytes for a quarter, 4,002,500 for a
        // half.
        auto at = std::find_if(readings.begin(), readings.end(),
                               [&](const Reading& r) { return r.progress.done >= share * kTotal; });
        ASSERT_NE(at, readings.end());
        ASSERT_TRUE(at->progress.secondsLeft.has_value()) << "known by " << share * 100 << " %";
        double truth = end - at->seconds;
        std::cout << share * 100 << " % at " << at->seconds << " s: time left shown " << *at->progress.secondsLeft
                  << " s, took " << truth << " s; speed " << at->progress.bytesPerSecond << " B/s\n";
        // If the quarter came at 1 s and the end at 4 s, the truth is 3 s and anything from 2.4 to
        // 3.6 s passes.
        EXPECT_NEAR(*at->progress.secondsLeft, truth, 0.2 * truth) << "at " << share * 100 << " %";
    }
}

}  // namespace
}  // namespace brindle
