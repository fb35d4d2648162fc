/*
 * Checks over real HTTP and HTTPS connections how the dev server serves files, refuses bad paths,
 * and behaves when restarted or stopped. The fixture writes a small text file and a large binary
 * one and gives its client the server's CA. Each test gets its own fixture, so stopping the server
 * or counting its requests does not disturb the others.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CurlClient.h"
#include "DevServerProcess.h"
#include "platform/json/Json.h"

namespace brindle::test {
namespace {

// Every byte value, several 64 KiB chunks long and not a multiple of one,
// so streaming in pieces is exercised.
std::string BinaryContent() {
    std::string bytes(300'007, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes, which would make all full
    // 64 KiB chunks alike and hide a swapped one. Byte 0 is 0, but byte 65536 is 5, since 65536 *
    // 7 ends in a zero byte and 65536 / 251 is 261.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

class ContentServingTest : public ::testing::Test {
protected:
    ContentServingTest() {
        server_.WriteFile("Version/serverinfo.txt", R"({"version":116})");
        server_.WriteFile("Release/Android/HotFix_Project.dll", BinaryContent());
        client_.TrustCa(server_.CaFile().string());
    }

    DevServerProcess server_;
    CurlClient client_;
};

TEST_F(ContentServingTest, ServesFilesOverHttpAndVerifiedHttps) {
    const std::string file = "/Release/Android/HotFix_Project.dll";
    // The certificate must also hold for the name localhost, so the same port is asked under that
    // name.
    const std::string localhost = "https://localhost:" + std::to_string(*Json::GetInt32(server_.ReadyInfo(), "https"));
    for (const std::string& url : {server_.HttpUrl(file), server_.HttpsUrl(file), localhost + file}) {
        SCOPED_TRACE(url);
        CurlReply reply = client_.Get(url);
        ASSERT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
        EXPECT_EQ(reply.status, 200);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of 300,007 bytes.
        EXPECT_TRUE(reply.body == BinaryContent());
    }
}

TEST_F(ContentServingTest, HttpsIsRefusedByAClientThatDoesNotTrustTheCa) {
    // This client is never given the CA, so the handshake must fail in verification and not for
    // some other reason.
    CurlClient untrusting;
    CurlReply reply = untrusting.Get(server_.HttpsUrl("/Version/serverinfo.txt"));
    EXPECT_EQ(reply.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(reply.code);
}

TEST_F(ContentServingTest, MissingFilesAndFoldersAre404) {
    // A folder gets no listing, and the last path treats a file as if it were a folder.
    for (const char* path : {"/Version/missing.txt", "/Version", "/", "/Release/Android/HotFix_Project.dll/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(client_.Get(server_.HttpUrl(path)).status, 404);
    }
}

// A base address with a trailing slash yields "//Version/..."; the file must still be found.
TEST_F(ContentServingTest, RepeatedSlashesAndQueriesStillNameTheFile) {
    for (const char* path : {"//Version/serverinfo.txt", "/Version//serverinfo.txt?t=123", "/Version/serverinfo%2Etxt"}) {
        SCOPED_TRACE(path);
        CurlReply reply = client_.Get(server_.HttpUrl(path));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, R"({"version":116})");
    }
}

TEST_F(ContentServingTest, PathsThatCouldLeaveTheRootAreRefused) {
    // The file really exists beside the root, so a path that escaped would find it and return its
    // text.
    std::ofstream(server_.Root().parent_path() / "secret.txt") << "outside the root";
    // These cover plain dots, encoded dots and slashes, an encoded NUL, an escape with no hex
    // digits and one cut short.
    for (const char* path : {"/../secret.txt", "/Version/../../secret.txt", "/%2e%2e/secret.txt",
                             "/Version%2F..%2F..%2Fsecret.txt", "/Version/serverinfo.txt%00.png", "/bad%zzescape",
                             "/truncated%2"}) {
        SCOPED_TRACE(path);
        CurlReply reply = client_.Get(server_.HttpUrl(path));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body.find("outside the root"), std::string::npos);
    }
}

TEST_F(ContentServingTest, HeadSendsTheLengthWithoutTheBody) {
    CurlReply reply = client_.Head(server_.HttpUrl("/Version/serverinfo.txt"));
    ASSERT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.empty());
    // {"version":116} is 15 bytes long.
    EXPECT_EQ(reply.contentLength, 15);
}

TEST_F(ContentServingTest, KeepsTheConnectionAliveAcrossRequests) {
    for (auto url : {server_.HttpUrl("/Version/serverinfo.txt"), server_.HttpsUrl("/Version/serverinfo.txt")}) {
        SCOPED_TRACE(url);
        ASSERT_EQ(client_.Get(url).status, 200);
        // The same client must ask again, as the kept connection belongs to it.
        CurlReply second = client_.Get(url);
        EXPECT_EQ(second.status, 200);
        EXPECT_TRUE(second.reusedConnection);
    }
}

TEST_F(ContentServingTest, EchoStatusAndTextPathsAnswerAsTheJsonTestsExpect) {
    CurlReply echo = client_.Post(server_.HttpUrl("/echo/api/login"), R"({"user":"ann"})", "application/json");
    ASSERT_EQ(echo.status, 200);
    JsonValue expected = {{"method", "POST"}, {"path", "/echo/api/login"}, {"contentType", "application/json"},
                          {"body", R"({"user":"ann"})"}};
    // Parsed values are compared, so the order of keys and the spacing in the reply do not matter.
    EXPECT_EQ(Json::Parse(echo.body), expected);

    EXPECT_EQ(client_.Get(server_.HttpUrl("/status/503")).status, 503);
    EXPECT_EQ(client_.Get(server_.HttpUrl("/status/abc")).status, 400);
    CurlReply text = client_.Get(server_.HttpUrl("/text/hello%20world/again"));
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, "hello world/again");

    EXPECT_EQ(client_.Post(server_.HttpUrl("/Version/serverinfo.txt"), "x", "text/plain").status, 405);
}

TEST_F(ContentServingTest, ManyClientsAtOnceEachGetTheWholeFile) {
    constexpr int kClients = 24;
    const std::string file = "/Release/Android/HotFix_Project.dll";
    // The vector has its full size before any thread starts and each thread writes only its own
    // element, so no lock is needed. Odd clients use HTTPS and even ones HTTP, twelve of each.
    std::vector<CurlReply> replies(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            CurlClient client;
            client.TrustCa(server_.CaFile().string());
            replies[i] = client.Get(i % 2 ? server_.HttpsUrl(file) : server_.HttpUrl(file));
        });
    }
    // Every reply must be in before the checks read them and before the exact count of 24 can
    // hold.
    for (auto& client : clients) client.join();
    const std::string expected = BinaryContent();
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
        EXPECT_TRUE(reply.body == expected);
    }
    EXPECT_EQ(server_.RequestCount(file), kClients);
}

TEST_F(ContentServingTest, RestartComesBackOnTheSamePortsWithTheSameCa) {
    // The address is taken before the restart, so the last request succeeds only if the port is
    // unchanged.
    std::string url = server_.HttpsUrl("/Version/serverinfo.txt");
    ASSERT_EQ(client_.Get(url).status, 200);
    std::ifstream caBefore(server_.CaFile());
    std::string before((std::istreambuf_iterator<char>(caBefore)), {});

    server_.Restart();
    std::ifstream caAfter(server_.CaFile());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(caAfter)), {}), before);
    // A new client has no connection left from before the restart and must verify the certificate
    // afresh.
    CurlClient fresh;
    fresh.TrustCa(server_.CaFile().string());
    EXPECT_EQ(fresh.Get(url).status, 200);
    EXPECT_EQ(server_.RequestCount("/Version/serverinfo.txt"), 2);  // the journal survives the restart
}

TEST_F(ContentServingTest, StopsCleanlyOnSigterm) {
    EXPECT_TRUE(server_.Stop());
    // A new client has no open connection to fall back on, so it has to connect and fail.
    EXPECT_NE(CurlClient().Get(server_.HttpUrl("/Version/serverinfo.txt")).code, CURLE_OK);
}

}  // namespace
}  // namespace brindle::test
