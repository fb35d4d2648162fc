/*
 * Tests the loader's audio download against a fake web backend, and once against a real HTTP
 * server process. In the fixture, a responder records the engine time of a request and gives a
 * fixed reply; Download then starts the call and runs the engine for three seconds. After that the
 * tests compare the answers, the request times, the scene's error lines and the files left in the
 * cache. The responder has to be set before the download starts. A successful answer carries the
 * cache path and true, a failed one the URL and false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AssetScene.h"
#include "DevServerProcess.h"
#include "FakeWebBackend.h"

namespace brindle {
namespace {

using Answer = std::pair<std::string, bool>;
using Reply = test::FakeWebBackend::Reply;

constexpr const char* kUrl = "https://cdn.example.com/sounds/b.mp3";

std::string ClipBytes(const char* clip) {
    std::ifstream in(test::AssetScene::ClipPath(clip), std::ios::binary);
    // A clip that cannot be opened reads as an empty string instead of raising an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the cache directory, so a test sees leftovers as well.
std::vector<std::string> CacheFiles(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code overload a missing directory gives an empty list, so "no directory" and
    // "no files" look the same to a test. The order of entries is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) files.push_back(entry.path().filename());
    return files;
}

class LoadManagerDownloadTest : public testing::Test {
protected:
    test::AssetScene scene;
    test::FakeWebBackend& web = test::FakeWebBackend::Install();
    std::vector<Answer> answers;
    // Engine time of each request seen by the responder; the size doubles as the number of
    // requests made.
    std::vector<double> requestTimes;

    std::string Cached() const { return scene.loader->LocalAudioPath + "/" + LoadManager::GetLocalPath(kUrl); }

    void Answering(Reply reply) {
        // The reply is captured by value because the responder runs long after this function has
        // returned.
        web.responder = [this, reply](const WebRequest&) {
            requestTimes.push_back(scene.test.engine().Time());
            return reply;
        };
    }
    void Download(int count, const std::string& url = kUrl) {
        // Answers are appended, so a callback that fires twice shows up as an extra entry.
        scene.loader->DownloadAudio(url, [this](std::string path, bool ok) { answers.emplace_back(path, ok); }, count);
        // Three attempts 0.3 s apart need about 0.6 s, so three seconds also leaves room for an
        // unwanted fourth to appear.
        scene.test.RunFor(3);
    }
};

TEST_F(LoadManagerDownloadTest, CacheLivesBelowThePersistentDataDirectory) {
    EXPECT_EQ(scene.loader->LocalAudioPath, (scene.test.dir() / "DownloadAudio").string());
}

TEST_F(LoadManagerDownloadTest, FailingServerGetsEveryAttemptAboutAThirdOfASecondApart) {
    Answering(Reply::Refused());
    Download(3);
    ASSERT_EQ(requestTimes.size(), 3u);
    for (std::size_t i = 1; i < requestTimes.size(); ++i) {
        // Accepts gaps from 0.23 to 0.37 s, since engine time moves in frame steps and a wait can
        // end slightly off the mark.
        EXPECT_NEAR(requestTimes[i] - requestTimes[i - 1], 0.3, 0.07) << "attempt " << i;
    }
    // Three attempts give one answer and one error line in total, not one per attempt.
    EXPECT_EQ(answers, (std::vector<Answer>{{kUrl, false}}));
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{std::string("downloadAudio fail, url:") + kUrl});
}

class DownloadCountTest : public LoadManagerDownloadTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DownloadCountTest, CountIsTheNumberOfAttemptsButAtLeastOne) {
    // Here the server does answer, but with an HTTP error; that is retried just like a refused
    // connection.
    Answering(Reply::Status(503));
    Download(GetParam().first);
    EXPECT_EQ(static_cast<int>(requestTimes.size()), GetParam().second);
    EXPECT_EQ(answers.size(), 1u);
}

// Each pair is the count passed in and the requests expected, so {-1, 1} means a count of -1 still
// makes one request. Tests are named by index because a minus sign is not allowed in a test name:
// Count0 is the -1 case.
INSTANTIATE_TEST_SUITE_P(Counts, DownloadCountTest,
                         testing::Values(std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}),
                         [](const auto& test) { return "Count" + std::to_string(test.index); });

TEST_F(LoadManagerDownloadTest, SecondDownloadIsAnsweredFromTheCacheAtOnce) {
    std::string body = ClipBytes("tone660_stereo_44100_0.75.mp3");
    Answering(Reply::Ok(body));
    Download(3);
    ASSERT_EQ(answers, (std::vector<Answer>{{Cached(), true}}));
    std::ifstream in(Cached(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);

    // Called directly because Download would run three seconds; here a single frame must be enough
    // for the answer.
    scene.loader->DownloadAudio(kUrl, [this](std::string path, bool ok) { answers.emplace_back(path, ok); }, 3);
    scene.test.engine().RunFrames(1);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers.back(), (Answer{Cached(), true}));
    // Still one request after two downloads, so the second answer did not touch the network.
    EXPECT_EQ(requestTimes.size(), 1u);
    // Exactly one file under the final name, so no temporary file is left beside it.
    EXPECT_EQ(CacheFiles(scene.loader->LocalAudioPath), std::vector<std::string>{LoadManager::GetLocalPath(kUrl)});
}

struct RefusedBodyCase {
    const char* name;
    std::string body;
    // Start of the expected error line; the test appends the URL.
    const char* line;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const RefusedBodyCase& c, std::ostream* out) { *out << c.name; }

class RefusedBodyTest : public LoadManagerDownloadTest, public testing::WithParamInterface<RefusedBodyCase> {};

TEST_P(RefusedBodyTest, IsNotCachedNorRetried) {
    Answering(Reply::Ok(GetParam().body));
    Download(3);
    // The count was 3, yet a reply that arrives whole with a bad body is final: only failed
    // requests are tried again.
    EXPECT_EQ(requestTimes.size(), 1u);
    EXPECT_EQ(answers, (std::vector<Answer>{{kUrl, false}}));
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{std::string(GetParam().line) + kUrl});
    EXPECT_TRUE(CacheFiles(scene.loader->LocalAudioPath).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RefusedBodyTest,
    testing::Values(RefusedBodyCase{"Empty", "", "downloadAudio fail, the downloaded data is empty, url:"},
                    RefusedBodyCase{"HtmlErrorPage", "<!DOCTYPE html><html><body>Not here</body></html>",
                                    "downloadAudio fail, the downloaded data is not audio, url:"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoadManagerDownloadTest, UnsupportedSchemeIsRefusedWithoutARequest) {
    // A working reply is installed so that a request, if one were made, would be recorded in
    // requestTimes.
    Answering(Reply::Ok("x"));
    Download(3, "ftp://cdn.example.com/b.mp3");
    EXPECT_TRUE(requestTimes.empty());
    EXPECT_EQ(answers, (std::vector<Answer>{{"ftp://cdn.example.com/b.mp3", false}}));
    EXPECT_EQ(scene.Errors(),
              std::vector<std::string>{"downloadAudio fail, url is not support, url:ftp://cdn.example.com/b.mp3"});
}

TEST_F(LoadManagerDownloadTest, UnwritableCacheEndsWithoutAnAnswer) {
    // A plain file takes the directory's place, so nothing can be created below it. The body is a
    // valid clip, which leaves saving as the step that fails.
    scene.Write(scene.loader->LocalAudioPath, "a file where the directory should be");
    Answering(Reply::Ok(ClipBytes("tone660_stereo_44100_0.75.mp3")));
    Download(3);
    // Unlike the other failures, this one never calls back; the error line is the only sign of it.
    EXPECT_TRUE(answers.empty());
    // Must hold before element 0 is read below.
    ASSERT_EQ(scene.Errors().size(), 1u);
    EXPECT_TRUE(scene.Errors()[0].starts_with("downloadAudio fail, cannot save " + Cached())) << scene.Errors()[0];
}

// Over real HTTP: the server closes the connection half-way through the body.
TEST(LoadManagerLiveDownloadTest, BodyCutOffMidWayIsRetriedAndNeverCached) {
    test::DevServerProcess server;
    server.WriteFile("sounds/b.mp3", ClipBytes("tone660_stereo_44100_0.75.mp3"));
    // The fault has to be in place before the download starts, or the first request would succeed.
    server.AddFault("/sounds/b.mp3:drop");
    test::AssetScene scene;
    std::string url = server.HttpUrl("/sounds/b.mp3");
    std::vector<Answer> answers;
    scene.loader->DownloadAudio(url, [&](std::string path, bool ok) { answers.emplace_back(path, ok); }, 2);
    // Real network traffic takes an unknown time, so this waits for the answer instead of running
    // a fixed span.
    ASSERT_TRUE(scene.RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<Answer>{{url, false}}));
    // The server counts the dropped requests too: a count of 2 gives two.
    EXPECT_EQ(server.RequestCount("/sounds/b.mp3"), 2);
    EXPECT_TRUE(CacheFiles(scene.loader->LocalAudioPath).empty());
}

}  // namespace
}  // namespace brindle
