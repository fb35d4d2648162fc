// Bodies streamed to a file: the file appears only when the request succeeded
// and the whole body arrived; failures leave neither the file nor a part file,
// unless the download is resumable, whose part the next attempt continues.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "DevServerProcess.h"
#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WebRequestDownloadTest : public ::testing::Test {
protected:
    WebRequestDownloadTest() {
        engine.App().targetFrameRate = 30;
        engine.AddService(std::make_unique<CurlWebBackend>(server.CaFile().string()));
        node = engine.CreateNode("Downloads");
    }

    std::shared_ptr<WebRequest> Download(const std::string& path, const std::filesystem::path& file) {
        auto request = WebRequest::Get(server.HttpsUrl(path));
        request->SetDownloadFile(file);
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        EXPECT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        return request;
    }

    test::DevServerProcess server;
    test::TempDir dir;
    Engine engine{std::make_unique<SystemClock>()};
    SceneNode* node = nullptr;
};

TEST_F(WebRequestDownloadTest, BodyGoesToTheFileNotToMemory) {
    std::string body(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 % 251);
    server.WriteFile("big.bin", body);
    std::filesystem::path file = dir.Path() / "sub" / "big.bin";
    std::ofstream(dir.Path() / "old.bin") << "x";

    auto request = Download("/big.bin", file);
    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), "");
    EXPECT_EQ(request->BytesReceived(), body.size());
    EXPECT_EQ(ReadFile(file), body);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST_F(WebRequestDownloadTest, EmptyBodyMakesAnEmptyFile) {
    server.WriteFile("empty.bin", "");
    std::filesystem::path file = dir.Path() / "empty.bin";
    auto request = Download("/empty.bin", file);
    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(WebRequestDownloadTest, FailuresLeaveAnEarlierFileAndNoPartFile) {
    server.WriteFile("cut.bin", std::string(512 * 1024, 'c'));
    server.AddFault("/cut.bin:drop");
    const struct {
        const char* path;
        WebResult result;
    } cases[] = {{"/cut.bin", WebResult::ConnectionError}, {"/missing.bin", WebResult::ProtocolError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::path file = dir.Path() / "kept.bin";
        std::ofstream(file, std::ios::binary) << "earlier";
        auto request = Download(c.path, file);
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(ReadFile(file), "earlier");
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    }
}

TEST_F(WebRequestDownloadTest, UnwritableTargetFailsTheRequest) {
    server.WriteFile("a.txt", "abc");
    // The target's folder is a file, so the part file cannot be created.
    std::ofstream(dir.Path() / "blocker") << "x";
    auto request = Download("/a.txt", dir.Path() / "blocker" / "a.txt");
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_NE(request->Error().find("Cannot write"), std::string::npos) << request->Error();
}

// --- resumable downloads ----------------------------------------------------

constexpr std::size_t kSize = 700'001;

std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 257 + seed) & 0xff);
    return bytes;
}

struct ResumeCase {
    const char* name;
    // What changes on the server between the cut attempt and the next one.
    void (*between)(test::DevServerProcess&);
    long secondStatus;
    // The content expected in the end: the first file (0) or its replacement (1).
    int finalSeed;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class ResumeDownloadTest : public WebRequestDownloadTest, public ::testing::WithParamInterface<ResumeCase> {
protected:
    std::shared_ptr<WebRequest> Resumable(const std::filesystem::path& file) {
        auto request = WebRequest::Get(server.HttpsUrl("/big.bin"));
        request->SetDownloadFile(file);
        request->SetResumable(true);
        request->SetMaxBytes(kSize);
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        EXPECT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
        return request;
    }
    // Body bytes the server sent for the file, over all requests.
    std::int64_t BytesServed() const {
        std::int64_t bytes = 0;
        for (const auto& line : server.JournalLines()) bytes += Json::GetInt64(line, "bytes").value_or(0);
        return bytes;
    }
};

TEST_P(ResumeDownloadTest, ACutTransferIsContinuedOrRestartedAsTheServerAnswers) {
    const ResumeCase& c = GetParam();
    server.WriteFile("big.bin", Pattern(kSize, 0));
    server.AddFault("/big.bin:drop:times=1");
    std::filesystem::path file = dir.Path() / "big.bin";

    auto cut = Resumable(file);
    ASSERT_EQ(cut->Result(), WebResult::ConnectionError);
    std::error_code ec;
    std::uint64_t kept = std::filesystem::file_size(cut->PartPath(), ec);
    ASSERT_FALSE(ec) << "the cut transfer keeps its part";
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, kSize / 2);
    EXPECT_FALSE(ReadFile(cut->ValidatorPath()).empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    c.between(server);
    auto next = Resumable(file);
    ASSERT_EQ(next->Result(), WebResult::Success) << next->Error();
    EXPECT_EQ(next->ResponseCode(), c.secondStatus);
    EXPECT_EQ(next->ResumedFrom(), c.secondStatus == 206 ? kept : 0u);
    EXPECT_TRUE(ReadFile(file) == Pattern(kSize, c.finalSeed)) << "the whole file, byte for byte";
    EXPECT_FALSE(std::filesystem::exists(next->PartPath()));
    EXPECT_FALSE(std::filesystem::exists(next->ValidatorPath()));
    // A continued file costs its size once; a restarted one the cut attempt on top.
    std::int64_t expected = c.secondStatus == 206 ? static_cast<std::int64_t>(kSize) : static_cast<std::int64_t>(kSize / 2 + kSize);
    EXPECT_EQ(BytesServed(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ResumeDownloadTest,
    ::testing::Values(ResumeCase{"SameFileIsContinued", [](test::DevServerProcess&) {}, 206, 0},
                      ResumeCase{"ChangedFileIsFetchedWhole",
                                 [](test::DevServerProcess& s) { s.WriteFile("big.bin", Pattern(kSize, 1)); }, 200, 1},
                      ResumeCase{"ServerWithoutRangesSendsItWhole",
                                 [](test::DevServerProcess& s) { s.AddFault("/big.bin:norange"); }, 200, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& param) { return std::string(param.param.name); });

TEST_F(ResumeDownloadTest, APartWithNothingLeftToAskForIsDroppedAndTheNextAttemptStartsAfresh) {
    server.WriteFile("big.bin", Pattern(kSize, 0));
    server.AddFault("/big.bin:drop:times=1");
    std::filesystem::path file = dir.Path() / "big.bin";
    auto cut = Resumable(file);
    ASSERT_TRUE(std::filesystem::exists(cut->PartPath()));
    // The part grown to the whole file (the process died before the rename):
    // the range asked for starts at the end, and the server refuses it.
    std::ofstream(cut->PartPath(), std::ios::binary | std::ios::trunc) << Pattern(kSize, 0);
    auto refused = Resumable(file);
    EXPECT_EQ(refused->Result(), WebResult::ProtocolError);
    EXPECT_EQ(refused->ResponseCode(), 416);
    EXPECT_FALSE(std::filesystem::exists(refused->PartPath()));
    auto again = Resumable(file);
    ASSERT_EQ(again->Result(), WebResult::Success) << again->Error();
    EXPECT_EQ(again->ResponseCode(), 200);
    EXPECT_TRUE(ReadFile(file) == Pattern(kSize, 0));
}

TEST_F(ResumeDownloadTest, ABodyOverTheLimitDropsThePart) {
    server.WriteFile("big.bin", Pattern(kSize + 10, 0));
    auto request = Resumable(dir.Path() / "big.bin");
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_FALSE(std::filesystem::exists(request->PartPath()));
    EXPECT_FALSE(std::filesystem::exists(request->ValidatorPath()));
}

}  // namespace
}  // namespace brindle
