/*
 * Checks the HTTP calls of ConnManager with real requests to a server process: how many attempts
 * are made, what the callback receives and what is logged. Each test hands a request task to Run,
 * which starts it on the caller node and waits until the callback from Capture has stored the
 * reply in result. Retries depend on a separate owner node, which a test can take away.
 */
#include <gtest/gtest.h>

#include <optional>

#include "DevServerProcess.h"
#include "LiveEngine.h"
#include "platform/log/LogCapture.h"

namespace brindle::test {
namespace {

// HTTP requests against the dev content server; retries run on a stand-in
// for the launch object's node, which the shell gives as the retry owner.
class ConnHttp : public ::testing::Test {
protected:
    ConnHttp() : live(server.CaFile().string()) {
        owner = live.engine().CreateNode("Launch");
        caller = live.engine().CreateNode("Caller");
        ConnLinks links = live.Links();
        // Looks the owner up when asked, so a test that clears the member after construction still
        // takes effect.
        links.retryOwner = [this] { return owner; };
        conn = live.engine().CreateNode("Conn")->AddComponent<ConnManager>(std::move(links));
    }

    // Needs calls to be 0 at the start, or the wait ends before the new request has answered. A
    // failed ASSERT here leaves only Run, and the test body goes on.
    void Run(FrameTask task) {
        caller->StartTask(std::move(task));
        ASSERT_TRUE(live.RunUntil([&] { return calls > 0; }, 15));
        live.RunUntil([] { return false; }, 0.1);  // a second call would show here
    }
    ConnManager::JsonCallback Capture() {
        return [this](JsonValue value) {
            ++calls;
            result = std::move(value);
        };
    }

    // Must stay declared before live: members are built in this order, and live's constructor
    // needs the server's CA file.
    DevServerProcess server;
    LogCapture log;
    LiveEngine live;
    SceneNode* owner = nullptr;
    SceneNode* caller = nullptr;
    ConnManager* conn = nullptr;
    int calls = 0;
    JsonValue result;
};

TEST_F(ConnHttp, AFailingServerIsAskedCountTimesThenTheFailureObjectCarriesTheLastError) {
    std::string url = server.HttpUrl("/status/500");
    Run(conn->HttpGet(url, Capture(), 3, ""));
    EXPECT_EQ(calls, 1);
    // A count of 3 is the total number of requests, the first one included, while the callback and
    // both log lines come once.
    EXPECT_EQ(server.RequestCount("/status/500"), 3);
    EXPECT_EQ(Json::Serialize(result), R"({"ret":100,"msg":"HTTP/1.1 500"})");
    EXPECT_EQ(log.Count(LogLevel::Info, "HttpGet:" + url), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "HttpGet fail! url:" + url + ", msg:HTTP/1.1 500"), 1);
}

TEST_F(ConnHttp, WithoutARetryOwnerTheFirstFailureIsTheLast) {
    // The caller node still runs the first attempt; only the retry lacks a node, so a count of 3
    // ends after one request.
    owner = nullptr;
    std::string url = server.HttpUrl("/status/500");
    Run(conn->HttpGet(url, Capture(), 3, ""));
    EXPECT_EQ(server.RequestCount("/status/500"), 1);
    EXPECT_EQ(Json::Serialize(result), R"({"ret":100,"msg":"HTTP/1.1 500"})");
    EXPECT_EQ(log.Count(LogLevel::Error, "HttpGet fail! url:" + url + ", msg:HTTP/1.1 500 (no object to run the retry on)"), 1);
}

TEST_F(ConnHttp, NoAttemptsLeftCallsBackAtOnceWithTheGivenMessage) {
    // With a count of 0 no request is made, and the message passed in goes straight into the
    // failure object.
    Run(conn->HttpPost(server.HttpUrl("/echo/x"), std::nullopt, Capture(), 0, "earlier"));
    EXPECT_EQ(Json::Serialize(result), R"({"ret":100,"msg":"earlier"})");
    EXPECT_EQ(server.RequestCount("/echo/x"), 0);
}

TEST_F(ConnHttp, AReplyThatIsNotJsonGivesAnEmptyObjectAfterTheParseLine) {
    std::string url = server.HttpsUrl("/text/ok");
    Run(conn->HttpGet(url, Capture(), 1, ""));
    // The request itself succeeded, so the result carries no ret or msg as a failed request would.
    EXPECT_EQ(Json::Serialize(result), "{}");
    EXPECT_EQ(log.Count(LogLevel::Info, "HttpGet Response, url:" + url + ", content:ok"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "HttpGet parse response content fail, url:" + url + ", content:ok"), 1);
}

TEST_F(ConnHttp, PostSendsTheJsonBodyOrNothing) {
    struct Case {
        std::optional<JsonValue> data;
        const char* body;
    };
    const Case cases[] = {{std::nullopt, ""}, {JsonValue(JsonObject{{"a", 1}, {"b", "x"}}), R"({"a":1,"b":"x"})"}};
    for (const auto& c : cases) {
        // Run waits for calls to rise above 0, so the count from the previous case has to be
        // cleared.
        calls = 0;
        Run(conn->HttpPost(server.HttpUrl("/echo/post"), c.data, Capture(), 1, ""));
        const JsonObject& echo = result.as_object();
        EXPECT_EQ(Json::GetString(echo, "body"), c.body);
        // The content type stays JSON even when there is no body.
        EXPECT_EQ(Json::GetString(echo, "contentType"), "application/json");
        EXPECT_EQ(Json::GetString(echo, "method"), "POST");
    }
    EXPECT_TRUE(log.Contains("HttpPost:" + server.HttpUrl("/echo/post") + ", data:"));
}

TEST_F(ConnHttp, AFormSendsIntegerAndStringMembers) {
    JsonValue form = JsonObject{{"level", 12}, {"name", "a b&c"}};
    Run(conn->HttpPostForm(server.HttpUrl("/echo/form"), form, Capture(), 1, ""));
    const JsonObject& echo = result.as_object();
    // The space becomes %20 rather than a plus, and the & inside the value becomes %26 so that it
    // does not start a new field.
    EXPECT_EQ(Json::GetString(echo, "body"), "level=12&name=a%20b%26c");
    EXPECT_EQ(Json::GetString(echo, "contentType"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(log.Contains(R"(HttpPostForm:)" + server.HttpUrl("/echo/form") + R"(, data:{"level":12,"name":"a b&c"})"));
}

}  // namespace
}  // namespace brindle::test
