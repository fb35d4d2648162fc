// The updater against broken servers, bad networks and a failing local disk:
// it never clears working content for a local failure, never hangs, and
// retries with a growing wait instead of at once.
#include <gtest/gtest.h>

#include <fstream>

#include "UpdaterHarness.h"
#include "hotfix/UtilsHash.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kDll = "HotFixDll/HotFix_Project.dll";
const std::string kBundle = "AssetBundles/maps/one.bundle";
const std::string kManifestPath = "/Release/Android/manifest.txt";
const std::string kSizesPath = "/Release/Android/filesize.txt";

std::string Hash(std::string_view bytes) { return UtilsHash::Get(bytes); }

class HotFixFaultTest : public ::testing::Test {
protected:
    void Idle(double seconds) {
        harness.RunUntil([] { return false; }, seconds);
    }
    // The first release, installed and current.
    void InstallFirstRelease() {
        harness.Publish(first);
        harness.StartUpdate();
        ASSERT_TRUE(harness.RunUntilComplete());
        harness.Server().Reset();
        log.Clear();
    }
    int ErrorsContaining(std::string_view text) const {
        int count = 0;
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    test::UpdaterHarness harness;
    LogCapture log;
    const std::map<std::string, std::string> first = {{kDll, std::string(5000, 'd')}, {kBundle, std::string(4000, 'm')}};
};

// --- retries wait, and the wait grows --------------------------------------

struct StormCase {
    const char* name;
    // Breaks the served release; returns the path whose requests are counted.
    std::string (*breakRelease)(test::UpdaterHarness&);
};

void PrintTo(const StormCase& c, std::ostream* out) { *out << c.name; }

class RetryStormTest : public HotFixFaultTest, public ::testing::WithParamInterface<StormCase> {};

TEST_P(RetryStormTest, FourSecondsOfFailuresMakeAHandfulOfRequests) {
    harness.Publish(first);
    std::string counted = GetParam().breakRelease(harness);
    harness.StartUpdate();
    // The second request is waited for, however long a loaded machine takes
    // to get there; then three seconds more.
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Server().RequestCount(counted) >= 2; }))
        << "the failing step is retried";
    Idle(3);
    // Waits of 0.3-0.5 s doubling: at most two more; a fixed 0.5 s makes six.
    EXPECT_LE(harness.Server().RequestCount(counted), 5) << "and not at once";
    EXPECT_EQ(harness.CompleteCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RetryStormTest,
    ::testing::Values(
        StormCase{"MissingFile",
                  [](test::UpdaterHarness& h) {
                      h.Server().AddFault(h.FilePath(kBundle) + ":status=404");
                      return h.FilePath(kBundle);
                  }},
        StormCase{"ManifestNotJson",
                  [](test::UpdaterHarness& h) {
                      h.Server().WriteFile("Release/Android/manifest.txt", "{not json");
                      return kManifestPath;
                  }},
        StormCase{"SizeListFails",
                  [](test::UpdaterHarness& h) {
                      h.Server().AddFault(kSizesPath + ":status=500");
                      return kSizesPath;
                  }},
        StormCase{"ManifestFails",
                  [](test::UpdaterHarness& h) {
                      h.Server().AddFault(kManifestPath + ":status=503");
                      return kManifestPath;
                  }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HotFixFaultTest, BackOffStartsAgainAfterASuccess) {
    harness.Publish(first);
    harness.Server().AddFault(harness.FilePath(kBundle) + ":fail=3:status=503");
    harness.StartUpdate();
    // 0.5 + 1 + 2 s of waits, then the fourth request succeeds.
    ASSERT_TRUE(harness.RunUntilComplete(10));
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kBundle)), 4);
    EXPECT_EQ(harness.LiveMismatch(), "");
}

// --- the network: stalls, endless bodies, redirects, odd names ------------

struct TransferCase {
    const char* name;
    std::string rule;
    // A line of the log that says what went wrong.
    std::string said;
};

void PrintTo(const TransferCase& c, std::ostream* out) { *out << c.name; }

class TransferFaultTest : public HotFixFaultTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferFaultTest, FailsThatAttemptAndTheNextOneCompletes) {
    harness.Set("WebStallSeconds", 1);
    harness.Set("MaxDocumentBytes", 1 << 20);
    harness.Publish(first);
    harness.Server().AddFault(GetParam().rule + ":times=1");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(15));
    EXPECT_TRUE(log.Contains(GetParam().said)) << "no line says " << GetParam().said;
    EXPECT_EQ(harness.LiveMismatch(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransferFaultTest,
    ::testing::Values(TransferCase{"ManifestStallsAfterItsHeaders", kManifestPath + ":stall", "Operation too slow"},
                      TransferCase{"FileStallsAfterItsHeaders", "/Release/Android/" + kDll + ":stall",
                                   "Operation too slow"},
                      TransferCase{"EndlessSizeList", kSizesPath + ":endless", "the body is longer than 1048576 bytes"},
                      TransferCase{"EndlessManifest", kManifestPath + ":endless", "the body is longer than 1048576 bytes"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HotFixFaultTest, RedirectToCleartextIsNeverFollowed) {
    harness.Publish(first);
    harness.Server().AddFault("/Release/Android/" + kDll + ":redirect=http:times=1");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    // Followed, the redirect would have been the same request; refused, the file is asked for again.
    EXPECT_EQ(log.StartingWith("start download:" + harness.Server().HttpsUrl("/Release/Android/" + kDll)).size(), 2u);
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kDll)), 2);
}

TEST_F(HotFixFaultTest, FileLargerThanItsSizeListEntryIsCutOffAndNeverStaged) {
    harness.Publish(first);
    JsonObject sizes;
    sizes[kDll] = 5000;
    sizes[kBundle] = 100;  // the served file has 4,000 bytes
    harness.Server().WriteFile("Release/Android/filesize.txt", Json::Serialize(sizes));
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntil(
        [&] { return log.Contains("the body is longer than 100 bytes") && fs::exists(harness.Staging() / kDll); }))
        << "the cut is said, and the other file is staged";
    EXPECT_EQ(harness.CompleteCount(), 0);
    EXPECT_FALSE(fs::exists(harness.Staging() / kBundle));
    EXPECT_FALSE(fs::exists(harness.Staging() / (kBundle + ".part")));
}

TEST_F(HotFixFaultTest, NamesWithSpacesReservedAndNonAsciiCharactersAreFetched) {
    const std::vector<std::string> keys = {"AssetBundles/maps/level 1.bundle", "AssetBundles/a#b?c%d.bundle",
                                           "AssetBundles/\xC3\xA9t\xC3\xA9.bundle"};
    std::map<std::string, std::string> manifest;
    std::map<std::string, std::string> files;
    for (const auto& key : keys) {
        manifest[key] = Hash(key);
        files[key] = key;
    }
    harness.PublishRaw(manifest, files);
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    for (const auto& key : keys) EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(key)), 1) << key;
    EXPECT_TRUE(log.Contains("start download:" + harness.Server().HttpsUrl("/Release/Android/AssetBundles/maps/level%201.bundle")));
    EXPECT_EQ(harness.LiveMismatch(), "");
}

// --- the local disk --------------------------------------------------------

TEST_F(HotFixFaultTest, FailedPromotionKeepsTheLiveReleaseAndRetriesOnlyThePromotion) {
    InstallFirstRelease();
    const std::string added = "AssetBundles/added.bundle";
    std::map<std::string, std::string> second = first;
    second[added] = "new";
    second[kDll] = std::string(5000, 'D');
    harness.Publish(second);
    // A directory in the way of the new file: moving it into place fails.
    fs::create_directories(harness.Live() / added / "in-the-way");
    const std::string oldManifest = harness.ReadText(harness.Live() / "manifest.txt");
    harness.StartUpdate();
    // The second failure is waited for, however long a loaded machine takes to
    // get there; then 1.5 s more. The waits grow 0.5, 1, 2 s, so at most one
    // more attempt fits in them; retried at a fixed 0.5 s there would be three.
    ASSERT_TRUE(harness.RunUntil([&] { return ErrorsContaining((harness.Live() / added).string()) >= 2; }))
        << "logged with its path, and retried";
    Idle(1.5);
    EXPECT_EQ(harness.CompleteCount(), 0);
    EXPECT_LE(ErrorsContaining("copyTempToHotFixDir fail!"), 3);
    EXPECT_FALSE(log.Contains("try again!"));
    EXPECT_EQ(harness.ReadText(harness.Live() / "manifest.txt"), oldManifest);
    EXPECT_EQ(harness.ReadText(harness.Live() / kBundle), first.at(kBundle));
    EXPECT_EQ(harness.Server().RequestCount(kManifestPath), 1) << "nothing is downloaded again";

    fs::remove_all(harness.Live() / added);
    ASSERT_TRUE(harness.RunUntilComplete(40));
    EXPECT_EQ(harness.LiveMismatch(), "");
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kDll)), 1);
}

TEST_F(HotFixFaultTest, TooLittleFreeSpaceSaysSoAndDownloadsNothing) {
    if (!harness.MountSmallDisk(1 << 20)) GTEST_SKIP() << "cannot mount a tmpfs here";
    harness.Publish({{kDll, std::string(3 << 20, 'd')}});
    harness.StartUpdate();
    const std::string saying = "not enough free space for the update: needed 3145728 bytes, free ";
    // The second check is waited for; the waits grow 0.5, 1, 2 s, so one more
    // fits in the 1.5 s after it (three more at a fixed 0.5 s).
    ASSERT_TRUE(harness.RunUntil([&] { return log.StartingWith(saying).size() >= 2; }))
        << "said, and checked again after a wait";
    Idle(1.5);
    auto said = log.StartingWith(saying);
    EXPECT_LE(said.size(), 3u);
    EXPECT_EQ(said.front().level, LogLevel::Error);
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kDll)), 0);
}

TEST_F(HotFixFaultTest, CurrentContentStartsOnAFullDisk) {
    if (!harness.MountSmallDisk(1 << 20)) GTEST_SKIP() << "cannot mount a tmpfs here";
    InstallFirstRelease();
    {
        std::ofstream filler(harness.DataDir() / "filler", std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.Server().RequestCount(kManifestPath), 1);
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixFaultTest, AFileWhoseWholeBodyArrivedButCouldNotBeWrittenIsFetchedAgain) {
    harness.Publish(first);
    // A folder in the way of the staged file: the body arrives whole, then its move into place fails.
    const fs::path staged = harness.Staging() / kBundle;
    fs::create_directories(staged / "in-the-way");
    // One transfer at a time: the next one began when this body arrived.
    harness.StartUpdate(1);
    ASSERT_TRUE(harness.RunUntil([&] { return ErrorsContaining("Cannot write " + staged.string()) >= 1; }));
    fs::remove_all(staged);
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kBundle)), 2);
    EXPECT_EQ(harness.CompleteCount(), 1);
    EXPECT_EQ(harness.LiveMismatch(), "");
}

struct WriteCase {
    const char* name;
    // Spoils the local disk before the update; false to skip the case here.
    bool (*spoil)(test::UpdaterHarness&);
    std::string reason;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteFailureTest : public HotFixFaultTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteFailureTest, IsLoggedAsWhatItIsAndNotAnsweredByDownloadingAgainAtOnce) {
    harness.Publish(first);
    if (!GetParam().spoil(harness)) GTEST_SKIP() << "cannot set this case up here";
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntil([&] { return ErrorsContaining(GetParam().reason) >= 1; }))
        << "no error line says " << GetParam().reason;
    // Three seconds of waits growing from 0.5 s hold two more attempts.
    Idle(3);
    EXPECT_EQ(harness.CompleteCount(), 0);
    EXPECT_LE(harness.Server().RequestCount(harness.FilePath(kBundle)), 5);
    EXPECT_FALSE(log.Contains("try again!"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFailureTest,
    ::testing::Values(
        WriteCase{"FileWhereAFolderMustBe",
                  [](test::UpdaterHarness& h) {
                      fs::create_directories(h.Staging());
                      std::ofstream(h.Staging() / "AssetBundles") << "a file";
                      return true;
                  },
                  "Not a directory"},
        WriteCase{"FullDisk",
                  [](test::UpdaterHarness& h) {
                      if (!h.MountSmallDisk(64 << 10)) return false;
                      // A size list that claims nothing passes the free-space check.
                      h.Server().WriteFile("Release/Android/filesize.txt", "{}");
                      h.Server().WriteFile("Release/Android/" + kBundle, std::string(200 << 10, 'm'));
                      JsonObject manifest;
                      manifest[kBundle] = Hash(std::string(200 << 10, 'm'));
                      h.Server().WriteFile("Release/Android/manifest.txt", Json::Serialize(manifest));
                      return true;
                  },
                  "No space left on device"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HotFixFaultTest, KeyTooLongForAPathIsRetriedWithoutEndingTheUpdate) {
    std::string longKey = "AssetBundles";
    while (longKey.size() < 5000) longKey += "/" + std::string(200, 'k');
    harness.PublishRaw({{longKey, Hash("x")}, {kBundle, Hash("m")}}, {{kBundle, "m"}});
    harness.StartUpdate();
    auto longRequests = [&] {
        int count = 0;
        for (const auto& line : log.StartingWith("start download:")) count += line.text.size() > 5000;
        return count;
    };
    ASSERT_TRUE(harness.RunUntil([&] {
        return longRequests() >= 2 && harness.Server().RequestCount(harness.FilePath(kBundle)) >= 1;
    })) << "the update goes on";
    Idle(1.5);
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(kBundle)), 1);
    EXPECT_LE(longRequests(), 6);
}

}  // namespace
}  // namespace brindle
