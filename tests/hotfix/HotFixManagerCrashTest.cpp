// The updater killed with SIGKILL at several moments of an update: every next
// launch finds a whole live manifest (old or new, never cut), and the last one
// completes with the live folder exactly matching the served manifest.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "UpdaterHarness.h"
#include "hotfix/UtilsManifest.h"

namespace brindle {
namespace {

std::map<std::string, std::string> Release(int generation, int files) {
    std::map<std::string, std::string> content = {{"HotFixDll/HotFix_Project.dll", "d" + std::to_string(generation)}};
    for (int i = 0; i < files; ++i) {
        // Every third file changes between generations; the last few exist only in the first.
        int version = i % 3 == 0 ? generation : 0;
        if (generation > 0 && i >= files - 5) continue;
        std::string bytes(8 * 1024 + (i * 7919) % (56 * 1024), static_cast<char>('a' + (i + version) % 26));
        bytes += std::to_string(version);
        content["AssetBundles/set" + std::to_string(i % 7) + "/b" + std::to_string(i)] = bytes;
    }
    return content;
}

class HotFixManagerCrashTest : public ::testing::TestWithParam<int> {
protected:
    // Runs the updater in a child process and kills it after `delayMs`.
    void KillAfter(int delayMs) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            harness.StartUpdate();
            harness.RunUntilComplete(60);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::filesystem::path manifest = harness.Live() / "manifest.txt";
        if (std::filesystem::exists(manifest)) {
            EXPECT_NO_THROW(UtilsManifest::ReadManifest(manifest)) << "after a kill at " << delayMs << " ms";
        }
    }

    test::UpdaterHarness harness;
};

TEST_P(HotFixManagerCrashTest, NextRunCompletesAfterKillsAtSeveralPoints) {
    const int generations = GetParam();
    for (int generation = 0; generation < generations; ++generation) {
        harness.Publish(Release(generation, 240));
        if (generation + 1 < generations) {
            harness.StartUpdate();
            ASSERT_TRUE(harness.RunUntilComplete(60));
            harness.StopEngine();
        }
    }
    // Slow a few files so that kills also land while downloads are in flight.
    harness.Server().AddFault(harness.FilePath("AssetBundles/set0/b0") + ":delay=200");
    for (int delayMs : {5, 40, 90, 160, 260, 400}) KillAfter(delayMs);

    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(60));
    EXPECT_EQ(harness.LiveMismatch(), "");
    EXPECT_FALSE(std::filesystem::exists(harness.Staging()));
}

// 1: a first start; 2: an upgrade that modifies, adds and deletes files.
INSTANTIATE_TEST_SUITE_P(Updates, HotFixManagerCrashTest, ::testing::Values(1, 2),
                         [](const auto& param) { return param.param == 1 ? "FirstStart" : "Upgrade"; });

}  // namespace
}  // namespace brindle
