/*
 * Checks the dev server's fault rules by comparing what a libcurl client receives with the file
 * the fixture wrote. Rules come either as startup arguments or through AddFault on the running
 * server, and act on requests by path, over HTTP and HTTPS alike. Reset drops both the rules and
 * the request journal, so a test can return to ordinary serving without a new server. Request
 * counts and journal lines show what the server itself saw.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "CurlClient.h"
#include "DevServerProcess.h"
#include "platform/json/Json.h"

namespace brindle::test {
namespace {

const std::string kManifest = R"({"HotFix_Project.dll":"0cc175b9c0f1b6a831c399e269772661","ui/main.bundle":"92eb5ffee6ae2fec3ad71c777531578f"})";

class FaultInjectionTest : public ::testing::Test {
protected:
    // The default argument lets TEST_F build the fixture with no rules; derived fixtures pass
    // arguments that must be in force before the first request.
    explicit FaultInjectionTest(std::vector<std::string> startupFaults = {})
        : server_(DevServerOptions{.extraArgs = std::move(startupFaults)}) {
        // Written relative to the server root and requested as /a/b.txt.
        server_.WriteFile("a/b.txt", kManifest);
        client_.TrustCa(server_.CaFile().string());
    }

    DevServerProcess server_;
    CurlClient client_;
};

class StartupFaultTest : public FaultInjectionTest {
protected:
    StartupFaultTest() : FaultInjectionTest({"--fault", "/a/b.txt:fail=2:status=500"}) {}
};

TEST_F(StartupFaultTest, FailsTheFirstTwoRequestsThenServesTheFile) {
    // The two schemes share one failure count: the HTTP request spends the first failure, the
    // HTTPS request the second, so the third request succeeds.
    EXPECT_EQ(client_.Get(server_.HttpUrl("/a/b.txt")).status, 500);
    EXPECT_EQ(client_.Get(server_.HttpsUrl("/a/b.txt")).status, 500);
    CurlReply third = client_.Get(server_.HttpUrl("/a/b.txt"));
    EXPECT_EQ(third.status, 200);
    EXPECT_EQ(third.body, kManifest);
    EXPECT_EQ(server_.RequestCount("/a/b.txt"), 3);
}

TEST_F(FaultInjectionTest, CorruptKeepsTheLengthAndChangesTheBytes) {
    server_.AddFault("/a/b.txt:corrupt");
    for (const auto& url : {server_.HttpUrl("/a/b.txt"), server_.HttpsUrl("/a/b.txt")}) {
        SCOPED_TRACE(url);
        CurlReply reply = client_.Get(url);
        ASSERT_EQ(reply.status, 200);
        // Asserted before the loop, which indexes the reply by the manifest's length.
        ASSERT_EQ(reply.body.size(), kManifest.size());
        // Each byte has to differ, so corrupting just a part of the file would fail here.
        for (std::size_t i = 0; i < kManifest.size(); ++i) ASSERT_NE(reply.body[i], kManifest[i]) << "byte " << i;
    }
}

TEST_F(FaultInjectionTest, DropMidBodyIsAClientErrorWithPartOfTheBody) {
    server_.AddFault("/a/b.txt:drop");
    for (const auto& url : {server_.HttpUrl("/a/b.txt"), server_.HttpsUrl("/a/b.txt")}) {
        SCOPED_TRACE(url);
        CurlReply reply = client_.Get(url);
        EXPECT_NE(reply.code, CURLE_OK);
        // The headers announce the full 109 bytes while 54, the half rounded down, arrive. That
        // gap is what makes libcurl report an error.
        EXPECT_EQ(reply.contentLength, static_cast<curl_off_t>(kManifest.size()));
        EXPECT_EQ(reply.body, kManifest.substr(0, kManifest.size() / 2));
    }
    // The next connection is served as usual once the rule is gone.
    server_.Reset();
    EXPECT_EQ(client_.Get(server_.HttpUrl("/a/b.txt")).body, kManifest);
}

TEST_F(FaultInjectionTest, LimitedRulesAndStatusRulesFromTheControlEndpoint) {
    // times=1 is used up by the first request, so the second gets the file; the rule without a
    // limit holds until Reset.
    server_.AddFault("/a/b.txt:status=404:times=1");
    server_.AddFault("/echo/api:status=503");
    EXPECT_EQ(client_.Get(server_.HttpUrl("/a/b.txt")).status, 404);
    EXPECT_EQ(client_.Get(server_.HttpUrl("/a/b.txt")).status, 200);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client_.Post(server_.HttpUrl("/echo/api"), "{}", "application/json").status, 503);
    server_.Reset();
    EXPECT_EQ(client_.Post(server_.HttpUrl("/echo/api"), "{}", "application/json").status, 200);
}

TEST_F(FaultInjectionTest, MalformedRulesAreRefused) {
    // In turn: no leading slash, no fault, a count that is not a number, a status below 100, an
    // unknown fault, and fail combined with times.
    for (const char* rule : {"a/b.txt:fail=1", "/a/b.txt", "/a/b.txt:fail=x", "/a/b.txt:status=99", "/a/b.txt:explode",
                             "/a/b.txt:fail=1:times=2"}) {
        SCOPED_TRACE(rule);
        EXPECT_THROW(server_.AddFault(rule), std::runtime_error);
    }
}

// A delayed answer holds up only its own connection.
TEST_F(FaultInjectionTest, DelayedRequestDoesNotBlockOthers) {
    server_.WriteFile("slow.txt", "slow");
    server_.AddFault("/slow.txt:delay=1500");
    // Atomic because it is read while the other thread may be writing it. The reply itself is
    // plain and is read only after the join.
    std::atomic<bool> slowDone = false;
    CurlReply slow;
    std::thread slowClient([&] {
        // The thread has a client of its own, as one easy handle must not be used by two threads
        // at once.
        slow = CurlClient().Get(server_.HttpUrl("/slow.txt"));
        slowDone = true;
    });
    while (server_.RequestCount("/slow.txt") == 0) std::this_thread::yield();
    CurlClient other;
    other.TrustCa(server_.CaFile().string());
    // EXPECT rather than ASSERT until the join: returning early would destroy a joinable thread,
    // which ends the process.
    EXPECT_EQ(other.Get(server_.HttpsUrl("/a/b.txt")).status, 200);
    EXPECT_FALSE(slowDone);
    slowClient.join();
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, "slow");
}

TEST_F(FaultInjectionTest, JournalRecordsEveryRequestAndResetClearsIt) {
    client_.Get(server_.HttpUrl("/a/b.txt"));
    client_.Get(server_.HttpsUrl("/a/b.txt"));
    client_.Get(server_.HttpUrl("/missing.txt"));
    client_.Head(server_.HttpUrl("/a/b.txt"));

    auto lines = server_.JournalLines();
    // Lines are in request order, so index 2 is the missing file and index 3 the HEAD request.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Json::GetString(lines[0], "method"), "GET");
    EXPECT_EQ(Json::GetString(lines[0], "path"), "/a/b.txt");
    EXPECT_EQ(Json::GetInt32(lines[0], "status"), 200);
    EXPECT_EQ(Json::GetInt64(lines[0], "bytes"), static_cast<std::int64_t>(kManifest.size()));
    EXPECT_TRUE(Json::GetString(lines[0], "time").has_value());
    EXPECT_EQ(Json::GetInt32(lines[2], "status"), 404);
    EXPECT_EQ(Json::GetString(lines[3], "method"), "HEAD");
    // A HEAD answer has no body, so no bytes are counted although the file is not empty.
    EXPECT_EQ(Json::GetInt64(lines[3], "bytes"), 0);
    // Two GETs and one HEAD; the request for /missing.txt is counted under its own path.
    EXPECT_EQ(server_.RequestCount("/a/b.txt"), 3);

    CurlReply inMemory = client_.Get(server_.HttpUrl("/__control/journal"));
    ASSERT_EQ(inMemory.status, 200);
    EXPECT_EQ(Json::Parse(inMemory.body).as_array().size(), 4u);  // control requests are not journaled

    // Has to clear the journal file and the in-memory list, which are read separately below.
    server_.Reset();
    EXPECT_TRUE(server_.JournalLines().empty());
    EXPECT_TRUE(Json::Parse(client_.Get(server_.HttpUrl("/__control/journal")).body).as_array().empty());
}

}  // namespace
}  // namespace brindle::test
