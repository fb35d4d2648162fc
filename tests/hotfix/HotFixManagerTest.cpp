// The updater against a real content server over HTTPS on loopback, with
// releases made by brindle-pack and faults injected by the server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "UpdaterHarness.h"
#include "hotfix/UtilsHash.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Each release given to Publish in these tests holds this key; the releases without it go through
// PublishRaw.
const std::string kAssembly = "HotFixDll/HotFix_Project.dll";

std::string Bytes(std::size_t size, char fill) { return std::string(size, fill); }

// Seconds since midnight of the server journal's "2026-12-24T06:25:55.123Z".
double SecondsOfDay(const std::string& stamp) {
    // Fixed columns: hours at 11, minutes at 14, seconds with milliseconds at 17 (six characters).
    // The stamp above gives 6 * 3600 + 25 * 60 + 55.123 = 23155.123. An empty stamp throws
    // out_of_range at the first substr, so a journal entry without a time stops the test instead
    // of counting as midnight.
    return std::stoi(stamp.substr(11, 2)) * 3600 + std::stoi(stamp.substr(14, 2)) * 60 + std::stod(stamp.substr(17, 6));
}

// Keeps only the texts, in the order StartingWith gives them, so a test can compare a whole run of
// messages with a literal list.
std::vector<std::string> LinesStartingWith(const LogCapture& log, std::string_view prefix) {
    std::vector<std::string> texts;
    for (const auto& line : log.StartingWith(prefix)) texts.push_back(line.text);
    return texts;
}

// GoogleTest builds a new fixture for each test, so no test sees another's harness, log lines or
// published files. A second update within one test does see what the first left behind.
class HotFixManagerTest : public ::testing::Test {
protected:
    test::UpdaterHarness harness;
    LogCapture log;
    const std::map<std::string, std::string> content = {
        {"HotFixDll/HotFix_Project.dll", Bytes(5000, 'd')},
        {"HotFixDll/HotFix_Project.pdb", Bytes(700, 'p')},
        {"AssetBundles/prefabs/ui/loadingui/loadingui", Bytes(3000, 'u')},
        {"AssetBundles/maps/one.bundle", Bytes(40000, 'm')},
    };
};

TEST_F(HotFixManagerTest, FirstStartDownloadsEverythingThenCallsBackOnce) {
    harness.Publish(content);
    harness.UseLoadingScreen();
    HotFixManager& updater = harness.StartUpdate();
    EXPECT_FALSE(harness.ProgressBarShown()) << "hidden until the comparison finds files";
    EXPECT_FALSE(updater.IsComplete());
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_TRUE(updater.IsComplete());
    EXPECT_EQ(updater.FilesDownloaded(), static_cast<int>(content.size()));
    EXPECT_TRUE(harness.ProgressBarShown());
    EXPECT_EQ(harness.PercentText(), "LOADING 100.0%");
    // The predicate is never true, so the shell just runs on for the whole 0.3 limit. A second
    // completion callback in that time would raise the count checked next.
    harness.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(harness.CompleteCount(), 1);
    EXPECT_EQ(harness.LiveMismatch(), "");
    EXPECT_FALSE(std::filesystem::exists(harness.Staging()));
    for (const auto& [key, bytes] : content) {
        EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(key)), 1) << key;
    }
    EXPECT_TRUE(log.Contains("CheckFiles"));
}

TEST_F(HotFixManagerTest, IdenticalManifestRequestsOnlyTheTwoLists) {
    harness.Publish(content);
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    // Forget the first run, whose file requests and "start download:" lines would otherwise be
    // counted in the checks below.
    harness.Server().Reset();
    log.Clear();

    harness.UseLoadingScreen();
    harness.StartUpdate();
    EXPECT_EQ(harness.PercentText(), "LOADING 0.0%");
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.PercentText(), "LOADING 100.0%");
    EXPECT_FALSE(harness.ProgressBarShown()) << "nothing to download: the bar stays hidden";
    std::vector<std::string> paths;
    for (const auto& line : harness.Server().JournalLines()) paths.push_back(std::string(line.at("path").as_string()));
    // The order in which the two lists are asked for is not part of the check, so the paths are
    // sorted before comparing.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Release/Android/filesize.txt", "/Release/Android/manifest.txt"}));
    EXPECT_TRUE(LinesStartingWith(log, "start download:").empty());
    EXPECT_EQ(harness.LiveMismatch(), "");
    EXPECT_FALSE(std::filesystem::exists(harness.Staging()));
}

TEST_F(HotFixManagerTest, TwelveFilesStartTheTenLargestFirst) {
    // The assembly is the smallest of them.
    std::map<std::string, std::string> files = {{kAssembly, Bytes(500, 'd')}};
    // 5 and 12 share no factor, so (i * 5) % 12 differs for each i and no two sizes tie: f0 has
    // 1000 bytes, f1 has 5985, f7 has 11967. Size order is also unlike key order, so starting
    // files by name would fail. The ten largest are f1 to f10, which leaves f0 and the 500-byte
    // assembly to wait.
    for (int i = 0; i < 11; ++i) files["AssetBundles/f" + std::to_string(i)] = Bytes(1000 + 997 * ((i * 5) % 12), 'x');
    harness.Publish(files);
    // Slow replies keep the first ten in flight together.
    for (const auto& [key, bytes] : files) harness.Server().AddFault(harness.FilePath(key) + ":delay=300");
    harness.StartUpdate(10);
    ASSERT_TRUE(harness.RunUntilComplete());

    std::vector<std::string> bySize;
    for (const auto& [key, bytes] : files) bySize.push_back(key);
    std::sort(bySize.begin(), bySize.end(),
              [&](const auto& a, const auto& b) { return files.at(a).size() > files.at(b).size(); });
    std::vector<std::string> order;
    std::size_t startsBeforeFirstSuccess = 0;
    bool seenSuccess = false;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("download success:", 0) == 0) seenSuccess = true;
        if (line.text.rfind("start download:", 0) != 0) continue;
        // "/Android/" is 9 characters long, so what remains of the line is the content key, such
        // as "AssetBundles/f7", comparable with the keys in bySize.
        order.push_back(line.text.substr(line.text.find("/Android/") + 9));
        if (!seenSuccess) ++startsBeforeFirstSuccess;
    }
    ASSERT_EQ(order.size(), files.size());
    // At least ten, not exactly ten: a transfer's slot is free before its file is written and
    // logged as a success, so an eleventh start may come before the first success line.
    EXPECT_GE(startsBeforeFirstSuccess, 10u);
    std::vector<std::string> firstTen(order.begin(), order.begin() + 10);
    std::vector<std::string> largestTen(bySize.begin(), bySize.begin() + 10);
    // Both lists are sorted by name, so this compares which files came first and leaves their
    // order among themselves open.
    std::sort(firstTen.begin(), firstTen.end());
    std::sort(largestTen.begin(), largestTen.end());
    EXPECT_EQ(firstTen, largestTen);
    // The server holds each reply 300 ms after the request arrived, so a file
    // asked for only once a transfer of the first ten ended arrives that much later.
    std::map<std::string, double> arrived;
    for (const auto& line : harness.Server().JournalLines()) {
        arrived[Json::GetString(line, "path").value_or("")] = SecondsOfDay(Json::GetString(line, "time").value_or(""));
    }
    // 86400 lies above any time of day, so the first arrival always replaces it.
    double firstArrival = 86400;
    for (const auto& key : largestTen) firstArrival = std::min(firstArrival, arrived.at(harness.FilePath(key)));
    for (std::size_t i = 10; i < bySize.size(); ++i) {
        // The limit is 0.25 s, not the full 0.3 s delay, to leave 50 ms for timing noise. With a
        // first arrival at 23155.123, f0 and the assembly must arrive at 23155.373 or later.
        EXPECT_GE(arrived.at(harness.FilePath(bySize[i])) - firstArrival, 0.25) << bySize[i] << " started too early";
    }
}

TEST_F(HotFixManagerTest, AFileStillBeingWrittenDoesNotHoldBackTheNextTransfer) {
    const std::string big = "AssetBundles/maps/big.bundle";
    std::map<std::string, std::string> files = content;
    // 300 << 10 is 307200 bytes, above the 256 KiB from which a download is kept resumable and
    // gets a validator file. The other files, at most 40000 bytes, stay below that and so never
    // meet a pipe.
    files[big] = Bytes(300 << 10, 'b');
    harness.Publish(files);
    // The big file (the first, and resumable) is held at the writer's first
    // step: its validator is a pipe that nobody reads yet.
    const fs::path staged = harness.Staging() / big;
    fs::create_directories(staged.parent_path());
    const std::string validator = staged.string() + ".part.validator";
    // Opening a pipe for writing blocks until someone opens it for reading, which stalls the
    // file's writer without any timing. It has to exist before the update starts, or the writer
    // would create an ordinary file there.
    ASSERT_EQ(::mkfifo(validator.c_str(), 0600), 0);
    harness.StartUpdate(1);
    // One transfer at a time, yet every file is started while the big one cannot be written.
    EXPECT_TRUE(harness.RunUntil([&] { return LinesStartingWith(log, "start download:").size() == files.size(); }));
    EXPECT_FALSE(log.Contains("download success:" + harness.Server().HttpsUrl(harness.FilePath(big))));
    EXPECT_EQ(harness.CompleteCount(), 0);

    // A reader lets the writer on (the validator's line fits in the pipe).
    int reader = ::open(validator.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // With O_NONBLOCK the open returns at once whether or not the writer has reached its own open.
    ASSERT_GE(reader, 0);
    // The result is kept, not asserted here, because a failing ASSERT returns from the test and
    // would skip the close. The reader stays open through the run, since writing to a pipe without
    // a reader fails.
    bool completed = harness.RunUntilComplete();
    ::close(reader);
    ASSERT_TRUE(completed);
    EXPECT_EQ(harness.CompleteCount(), 1);
    EXPECT_EQ(harness.LiveMismatch(), "");
    for (const auto& [key, bytes] : files) EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(key)), 1) << key;
}

TEST_F(HotFixManagerTest, FileFailingTwiceSucceedsOnTheThirdRequest) {
    harness.Publish(content);
    const std::string flaky = "AssetBundles/maps/one.bundle";
    harness.Server().AddFault(harness.FilePath(flaky) + ":fail=2:status=503");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(flaky)), 3);
    // One success line per file: the two 503 replies add requests but no success.
    EXPECT_EQ(LinesStartingWith(log, "download success:").size(), content.size());
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixManagerTest, CorruptedFileRetriesTheManifestTwiceThenClearsAndStartsOver) {
    harness.Publish(content);
    const std::string bad = "HotFixDll/HotFix_Project.pdb";
    // Damaged on its first three downloads, whole afterwards.
    harness.Server().AddFault(harness.FilePath(bad) + ":corrupt:times=3");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    // The bad file is damaged in rounds 0, 1 and 2; after the third the updater logs "try again!",
    // clears and begins again at 0, where the fourth download is whole. That makes 4 requests for
    // the bad file and 2 for each other one: the first round and the one after the clear.
    EXPECT_EQ(LinesStartingWith(log, "downloadManifest, failCount:"),
              (std::vector<std::string>{"downloadManifest, failCount:0", "downloadManifest, failCount:1",
                                        "downloadManifest, failCount:2", "downloadManifest, failCount:0"}));
    EXPECT_EQ(log.StartingWith("try again!").size(), 1u);
    // Repeated comparisons fetch only the bad file; the clear fetches everything once more.
    for (const auto& [key, bytes] : content) {
        EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(key)), key == bad ? 4 : 2) << key;
    }
    EXPECT_EQ(harness.CompleteCount(), 1);
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixManagerTest, FileCorruptedOnceIsFetchedAgainAndCountedOnce) {
    harness.Publish(content);
    const std::string bad = "HotFixDll/HotFix_Project.pdb";
    harness.Server().AddFault(harness.FilePath(bad) + ":corrupt:times=1");
    HotFixManager& updater = harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(bad)), 2);
    // Five downloads took place for four files; the repeated one must not push the count to 5.
    EXPECT_EQ(updater.FilesDownloaded(), static_cast<int>(content.size()));
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixManagerTest, DeleteRemovesEmptiedFoldersButNeverTheContentRoot) {
    harness.Publish({{kAssembly, "d"}, {"AssetBundles/maps/one.bundle", "1"}, {"AssetBundles/keep.bundle", "k"},
                     {"top.bin", "t"}});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    // This release drops one.bundle and top.bin. The maps folder is left empty and must go, while
    // its parent AssetBundles still holds keep.bundle and must stay.
    harness.Publish({{kAssembly, "d"}, {"AssetBundles/keep.bundle", "k"}});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_FALSE(std::filesystem::exists(harness.Live() / "AssetBundles/maps"));
    EXPECT_TRUE(std::filesystem::exists(harness.Live() / "AssetBundles/keep.bundle"));
    EXPECT_EQ(harness.LiveMismatch(), "");

    // An empty manifest (brindle-pack publishes none) deletes every file.
    harness.PublishRaw({}, {});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_FALSE(std::filesystem::exists(harness.Live() / "AssetBundles"));
    EXPECT_FALSE(std::filesystem::exists(harness.Live() / "HotFixDll"));
    EXPECT_TRUE(std::filesystem::is_directory(harness.Live()));
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixManagerTest, BackslashKeyIsRequestedWithSlashesAndStoredUnchanged) {
    // The key holds a single backslash, an ordinary file name character on POSIX. The live file is
    // therefore one name directly in the content root, not win.bundle inside an AssetBundles
    // folder.
    const std::string key = "AssetBundles\\win.bundle";
    harness.PublishRaw({{key, UtilsHash::Get(std::string_view("w"))}}, {{"AssetBundles/win.bundle", "w"}});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_EQ(harness.Server().RequestCount("/Release/Android/AssetBundles/win.bundle"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(harness.Live() / key));
    EXPECT_EQ(harness.LiveMismatch(), "");
}

TEST_F(HotFixManagerTest, UnsafeKeysAreRefusedAndTheRestIsUpdated) {
    const std::string hash = UtilsHash::Get(std::string_view("e"));
    // In turn: a climb out of the root, an absolute path, an empty segment, a path that enters one
    // folder and leaves two, and an embedded NUL. The last needs its length of 8 spelled out, or
    // the string would end at "nul".
    const std::vector<std::string> unsafe = {"../escaped.txt", "/abs.txt", "a//b.txt", "a/../../up.txt",
                                             std::string("nul\0.txt", 8)};
    std::map<std::string, std::string> manifest = {{"good.txt", UtilsHash::Get(std::string_view("g"))}};
    for (const auto& key : unsafe) manifest[key] = hash;
    harness.PublishRaw(manifest, {{"good.txt", "g"}, {"escaped.txt", "e"}});
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    EXPECT_TRUE(std::filesystem::exists(harness.Live() / "good.txt"));
    EXPECT_FALSE(std::filesystem::exists(harness.DataDir() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(harness.DataDir() / "up.txt"));
    // Neither way of tidying "../escaped.txt" may reach the server: resolving the dots gives the
    // first path, dropping them gives the second, where a file with the matching hash is really
    // served.
    EXPECT_EQ(harness.Server().RequestCount("/Release/escaped.txt"), 0);
    EXPECT_EQ(harness.Server().RequestCount("/Release/Android/escaped.txt"), 0);
    auto refused = log.StartingWith("refused content path");
    EXPECT_EQ(refused.size(), unsafe.size());
    for (const auto& line : refused) EXPECT_EQ(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace brindle
