// Bodies streamed to a file: the file appears only when the request succeeded
// and the whole body arrived; failures leave neither the file nor a part file.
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

}  // namespace
}  // namespace brindle
