// Interrupted downloads resume: a cut transfer keeps its part, and the next
// attempt (in the same run or at the next start) asks for the rest with Range
// and If-Range. A changed file or a server without ranges is fetched whole.
// Measured on the server side: the bytes sent for a file over all attempts
// stay within its size plus what one cut attempt had in flight.
#include <gtest/gtest.h>

#include <fstream>

#include "NginxProcess.h"
#include "UpdaterHarness.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kDll = "HotFixDll/HotFix_Project.dll";
const std::string kBig = "AssetBundles/big.bundle";
constexpr std::int64_t kBigSize = 2'000'003;
// What a cut attempt may have had in flight (sent, never written): socket
// buffers and one TLS record on loopback.
constexpr std::int64_t kAttemptSlack = 256 * 1024;

std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 29 + i / 263 + seed) & 0xff);
    return bytes;
}

std::map<std::string, std::string> Release(int seed, std::size_t bigSize = kBigSize) {
    return {{kDll, std::string(5000, static_cast<char>('d' + seed))}, {kBig, Pattern(bigSize, seed)}};
}

std::uint64_t PartSize(const fs::path& part) {
    std::error_code ec;
    std::uint64_t size = fs::file_size(part, ec);
    return ec ? 0 : size;
}

class HotFixResumeTest : public ::testing::Test {
protected:
    fs::path BigPart() const { return harness.Staging() / (kBig + ".part"); }
    // Journal entries of the big file: status and body bytes sent.
    std::vector<std::pair<int, std::int64_t>> BigRequests() {
        std::vector<std::pair<int, std::int64_t>> requests;
        for (const auto& line : harness.Server().JournalLines()) {
            if (Json::GetString(line, "path") != harness.FilePath(kBig)) continue;
            requests.emplace_back(Json::GetInt32(line, "status").value_or(0), Json::GetInt64(line, "bytes").value_or(0));
        }
        return requests;
    }
    std::int64_t BigBytes() {
        std::int64_t total = 0;
        for (const auto& request : BigRequests()) total += request.second;
        return total;
    }
    // Runs the update until the big file's first attempt has been cut, then stops the shell.
    void CutFirstAttemptAndStop() {
        harness.Server().AddFault(harness.FilePath(kBig) + ":drop:times=1");
        harness.StartUpdate();
        std::string failed = "web request failed: " + harness.Server().HttpsUrl(harness.FilePath(kBig));
        ASSERT_TRUE(harness.RunUntil([&] { return log.Contains(failed); }));
        harness.StopEngine();
        ASSERT_GT(PartSize(BigPart()), 0u) << "the cut attempt keeps its part";
    }

    test::UpdaterHarness harness;
    LogCapture log;
};

TEST_F(HotFixResumeTest, CutTwiceInOneRunTheFileIsFetchedOnceInThreePieces) {
    harness.Publish(Release(0));
    harness.Server().AddFault(harness.FilePath(kBig) + ":drop:times=2");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(20));
    EXPECT_EQ(harness.LiveMismatch(), "");
    auto requests = BigRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].first, 200);
    EXPECT_EQ(requests[1].first, 206);
    EXPECT_EQ(requests[2].first, 206);
    EXPECT_EQ(BigBytes(), kBigSize) << "each cut piece is kept, none fetched again";
    EXPECT_EQ(log.StartingWith("resume download:").size(), 2u);
}

struct CutSizeCase {
    const char* name;
    std::size_t size;
    int retryStatus;
};

void PrintTo(const CutSizeCase& c, std::ostream* out) { *out << c.name; }

class CutSizeTest : public HotFixResumeTest, public ::testing::WithParamInterface<CutSizeCase> {};

// A small file costs less fetched whole again than kept resumable (a validator file per download).
TEST_P(CutSizeTest, ACutFileIsContinuedFromAQuarterMebibyteAndFetchedWholeBelow) {
    const CutSizeCase& c = GetParam();
    harness.Publish(Release(0, c.size));
    harness.Server().AddFault(harness.FilePath(kBig) + ":drop:times=1");
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(20));
    EXPECT_EQ(harness.LiveMismatch(), "");
    auto requests = BigRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].first, 200);
    EXPECT_EQ(requests[1].first, c.retryStatus);
    bool resumed = c.retryStatus == 206;
    EXPECT_EQ(BigBytes(), static_cast<std::int64_t>(resumed ? c.size : c.size + requests[0].second));
    EXPECT_EQ(log.StartingWith("resume download:").size(), resumed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CutSizeTest,
                         ::testing::Values(CutSizeCase{"JustBelowAQuarterMebibyte", 256 * 1024 - 1, 200},
                                           CutSizeCase{"AQuarterMebibyte", 256 * 1024, 206}),
                         [](const ::testing::TestParamInfo<CutSizeCase>& row) { return std::string(row.param.name); });

struct NextStartCase {
    const char* name;
    // Between the runs: what the server changes (returns the release served next).
    std::map<std::string, std::string> (*change)(test::UpdaterHarness&);
    int secondStatus;
};

void PrintTo(const NextStartCase& c, std::ostream* out) { *out << c.name; }

class NextStartTest : public HotFixResumeTest, public ::testing::WithParamInterface<NextStartCase> {};

TEST_P(NextStartTest, TheNextStartContinuesTheCutFileOrFetchesItWhole) {
    const NextStartCase& c = GetParam();
    harness.Publish(Release(0));
    CutFirstAttemptAndStop();
    std::int64_t cutBytes = BigBytes();
    std::map<std::string, std::string> served = c.change(harness);
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(20));
    EXPECT_EQ(harness.LiveMismatch(), "");
    std::ifstream live(harness.Live() / kBig, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(live), {}) == served.at(kBig));
    auto requests = BigRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].first, c.secondStatus);
    auto size = static_cast<std::int64_t>(served.at(kBig).size());
    if (c.secondStatus == 206) {
        EXPECT_EQ(BigBytes(), size);
    } else {
        EXPECT_EQ(requests[1].second, size) << "fetched whole";
        EXPECT_EQ(BigBytes(), cutBytes + size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DevServer, NextStartTest,
    ::testing::Values(NextStartCase{"SameFile", [](test::UpdaterHarness&) { return Release(0); }, 206},
                      NextStartCase{"ChangedFile",
                                    [](test::UpdaterHarness& h) {
                                        h.Publish(Release(1));
                                        return Release(1);
                                    },
                                    200},
                      NextStartCase{"ServerWithoutRanges",
                                    [](test::UpdaterHarness& h) {
                                        h.Server().AddFault(h.FilePath(kBig) + ":norange");
                                        return Release(0);
                                    },
                                    200}),
    [](const ::testing::TestParamInfo<NextStartCase>& param) { return std::string(param.param.name); });

// --- nginx -----------------------------------------------------------------

struct NginxCase {
    const char* name;
    bool ranges;
    // The release published between the runs; its big file differs in size
    // when it changes, since nginx's ETag only has whole seconds and the size.
    int secondSeed;
    std::size_t secondSize;
    int secondStatus;
    bool http2 = false;
};

void PrintTo(const NginxCase& c, std::ostream* out) { *out << c.name; }

class NginxResumeTest : public HotFixResumeTest, public ::testing::WithParamInterface<NginxCase> {
protected:
    void SetUp() override {
        if (!test::NginxProcess::Installed()) GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
    }
};

TEST_P(NginxResumeTest, AShellStoppedMidFileContinuesItAtTheNextStart) {
    const NginxCase& c = GetParam();
    harness.Publish(Release(0));
    test::NginxProcess nginx({harness.Server().Root(), harness.Server().CaFile().parent_path(), c.http2, "2m", c.ranges});
    harness.Set("ContentBaseURL", JsonValue(nginx.HttpsUrl("/")));
    harness.StartUpdate();
    // Stopped a quarter of the way in, as a killed shell would be.
    ASSERT_TRUE(harness.RunUntil([&] { return PartSize(BigPart()) >= kBigSize / 4; }));
    harness.StopEngine();
    std::uint64_t kept = PartSize(BigPart());
    if (c.secondSeed != 0) harness.Publish(Release(c.secondSeed, c.secondSize));
    harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete(20));
    EXPECT_EQ(harness.LiveMismatch(), "");

    std::vector<test::NginxAccess> big;
    for (const auto& entry : nginx.AccessLog()) {
        if (entry.path == harness.FilePath(kBig)) big.push_back(entry);
    }
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0].status, 200);
    EXPECT_EQ(big[1].status, c.secondStatus);
    EXPECT_EQ(big[1].range, "bytes=" + std::to_string(kept) + "-");
    auto secondSize = static_cast<std::int64_t>(c.secondSize);
    std::int64_t total = big[0].bytes + big[1].bytes;
    std::cout << c.name << ": kept " << kept << " of " << kBigSize << ", nginx sent " << big[0].bytes << " + "
              << big[1].bytes << " = " << total << " bytes\n";
    if (c.secondStatus == 206) {
        EXPECT_GE(total, kBigSize);
        EXPECT_LE(total, kBigSize + kAttemptSlack);
    } else {
        EXPECT_EQ(big[1].bytes, secondSize) << "fetched whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Nginx, NginxResumeTest,
                         ::testing::Values(NginxCase{"SameFile", true, 0, kBigSize, 206},
                                           NginxCase{"ChangedFile", true, 1, kBigSize + 1, 200},
                                           NginxCase{"ServerWithoutRanges", false, 0, kBigSize, 200},
                                           NginxCase{"SameFileOverHttp2", true, 0, kBigSize, 206, true}),
                         [](const ::testing::TestParamInfo<NginxCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
