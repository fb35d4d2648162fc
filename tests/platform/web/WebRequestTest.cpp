// Web requests against a real server on loopback (brindle-devserver over HTTP
// and HTTPS with its own CA) and file:// reads, driven by a real frame loop.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "DevServerProcess.h"
#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/WebRequest.h"

namespace brindle {
namespace {

// The server is shared by all tests of the suite, while each test has its own engine and node.
// Files, faults and request counts therefore carry over from test to test unless Reset() is
// called, so tests use paths of their own.
class WebRequestTest : public ::testing::Test {
protected:
    // GoogleTest runs this pair once for each suite, and again for the derived
    // WebRequestFileUrlTest, which gets a new server.
    static void SetUpTestSuite() { server = new test::DevServerProcess(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    WebRequestTest() {
        engine.App().targetFrameRate = 30;
        engine.AddService(std::make_unique<CurlWebBackend>(server->CaFile().string()));
        node = engine.CreateNode("Requests");
    }

    // Sends the request from a task and runs frames until it completes.
    void Fetch(const std::shared_ptr<WebRequest>& request) {
        // The ASSERT below leaves only this helper, not the test that called it, so after a
        // timeout the caller goes on with an unfinished request.
        node->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
        ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0)) << request->Url();
    }

    static test::DevServerProcess* server;
    Engine engine{std::make_unique<SystemClock>()};
    SceneNode* node = nullptr;
};

test::DevServerProcess* WebRequestTest::server = nullptr;

// With https the path is asked for twice, once for the redirect and once for the file. With http
// the second hop is refused before it is sent, so the count stays at 1 and the request fails
// without a usable answer.
TEST_F(WebRequestTest, RedirectsAreFollowedToHttpsOnly) {
    server->WriteFile("moved/a.txt", "tls only");
    struct Case {
        std::string rule;
        WebResult result;
        int servedOverHttps;  // requests of the path in all, the redirect included
    };
    const Case cases[] = {
        {"/moved/a.txt:redirect=https:times=1", WebResult::Success, 2},
        {"/moved/a.txt:redirect=http:times=1", WebResult::ConnectionError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Clears the count of the case before, but must leave the served file, which is written
        // only once above the loop.
        server->Reset();
        server->AddFault(c.rule);
        auto request = WebRequest::Get(server->HttpsUrl("/moved/a.txt"));
        Fetch(request);
        EXPECT_EQ(request->Result(), c.result) << request->Error();
        EXPECT_EQ(server->RequestCount("/moved/a.txt"), c.servedOverHttps);
        if (c.result == WebResult::Success) {
            EXPECT_EQ(request->Text(), "tls only");
        }
    }
}

// The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
TEST_F(WebRequestTest, BodyOverItsLimitFailsAtTheFirstByteOver) {
    server->WriteFile("ten.txt", "0123456789");
    for (std::uint64_t limit : {9, 10}) {
        SCOPED_TRACE(limit);
        auto request = WebRequest::Get(server->HttpsUrl("/ten.txt"));
        request->SetMaxBytes(limit);
        Fetch(request);
        EXPECT_EQ(request->Result(), limit < 10 ? WebResult::ConnectionError : WebResult::Success);
        EXPECT_EQ(request->Error(), limit < 10 ? "the body is longer than 9 bytes" : "");
    }
}

// The server answers with headers and then sends nothing, so only a check on the transfer's speed
// can end the request. The stall limit is set to 1 second, well under the 10 seconds the test
// waits.
TEST(WebRequestStallTest, TransferThatGoesQuietAfterItsHeadersFails) {
    test::DevServerProcess quietServer;
    quietServer.WriteFile("quiet.txt", "never sent");
    quietServer.AddFault("/quiet.txt:stall:times=1");
    Engine quick{std::make_unique<SystemClock>()};
    quick.AddService(std::make_unique<CurlWebBackend>(quietServer.CaFile().string(), 1));
    auto request = WebRequest::Get(quietServer.HttpsUrl("/quiet.txt"));
    quick.CreateNode("Requests")->StartTask([](std::shared_ptr<WebRequest> r) -> FrameTask { co_await r->Send(); }(request));
    ASSERT_TRUE(quick.RunUntil([&] { return request->IsDone(); }, 10.0));
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    // Part of curl's own message for a transfer under its speed limit, which tells the stall from
    // other connection errors.
    EXPECT_NE(request->Error().find("too slow"), std::string::npos) << request->Error();
}

// An answer with an error status is a ProtocolError and keeps its code; no answer at all is a
// ConnectionError with code 0. The expected body is compared only for successes.
TEST_F(WebRequestTest, OutcomeClasses) {
    server->WriteFile("Version/serverinfo.txt", "{\"version\":1}");
    struct Case {
        std::string url;
        WebResult result;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {server->HttpUrl("/Version/serverinfo.txt"), WebResult::Success, 200, "{\"version\":1}"},
        {server->HttpsUrl("/Version/serverinfo.txt"), WebResult::Success, 200, "{\"version\":1}"},
        {server->HttpsUrl("/status/500"), WebResult::ProtocolError, 500, ""},
        {server->HttpUrl("/missing.txt"), WebResult::ProtocolError, 404, ""},
        {"http://127.0.0.1:1/refused", WebResult::ConnectionError, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        Fetch(request);
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->ResponseCode(), c.status);
        if (c.result == WebResult::Success) {
            EXPECT_EQ(request->Text(), c.body);
            EXPECT_EQ(request->Error(), "");
        } else {
            EXPECT_NE(request->Error(), "");
        }
    }
}

TEST_F(WebRequestTest, HttpsWithoutTheDevCaIsRefused) {
    engine.DestroyImmediate(node);
    // A backend that trusts only the system roots must reject the self-signed server.
    auto strict = std::make_unique<CurlWebBackend>();
    auto request = WebRequest::Get(server->HttpsUrl("/status/200"));
    strict->Start(request);
    double deadline = engine.GetClock().RealSeconds() + 10;
    // The deadline keeps a backend that never completes from hanging the test.
    while (!request->IsDone() && engine.GetClock().RealSeconds() < deadline) {
        std::vector<pollfd> fds;
        // The backend adds the descriptors it waits for and returns a time in seconds, while
        // poll() wants milliseconds: 0.1 becomes 100.
        double wait = strict->AddWaitDescriptors(fds, 0.1);
        poll(fds.data(), fds.size(), static_cast<int>(wait * 1000));
        strict->Pump();
    }
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
}

TEST_F(WebRequestTest, PostBodyFormAndHeaders) {
    auto raw = WebRequest::Post(server->HttpUrl("/echo/json"), "{\"a\":1}", "application/json");
    raw->SetHeader("X-Test", "yes");
    Fetch(raw);
    JsonValue echoed = Json::Parse(raw->Text());
    EXPECT_EQ(echoed.at("method"), "POST");
    EXPECT_EQ(echoed.at("body"), "{\"a\":1}");
    EXPECT_EQ(echoed.at("contentType"), "application/json");

    auto form = WebRequest::PostForm(server->HttpUrl("/echo/form"), {{"uid", "7"}, {"name", "a b&c"}});
    Fetch(form);
    JsonValue formEcho = Json::Parse(form->Text());
    // In the value "a b&c" the space becomes %20, not a plus sign, and the ampersand %26; left as
    // it is, it would start another field.
    EXPECT_EQ(formEcho.at("body"), "uid=7&name=a%20b%26c");
    EXPECT_EQ(formEcho.at("contentType"), "application/x-www-form-urlencoded");

    // An empty body must still go out as a POST that completes, not wait for data or turn into a
    // GET.
    auto empty = WebRequest::Post(server->HttpUrl("/echo/empty"), "", "application/json");
    Fetch(empty);
    EXPECT_EQ(Json::Parse(empty->Text()).at("body"), "");
}

// The bytes run through all 256 values, zeros and line ends included, so any handling as text or
// as a C string would change or shorten the result.
TEST_F(WebRequestTest, FileUrlReadsWholeFile) {
    test::TempDir dir;
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(dir / "HotFix_Project.dll", std::ios::binary) << bytes;

    auto request = WebRequest::Get("file://" + (dir / "HotFix_Project.dll").string());
    Fetch(request);
    EXPECT_EQ(request->Result(), WebResult::Success);
    EXPECT_EQ(request->Text(), bytes);

    auto missing = WebRequest::Get("file://" + (dir / "HotFix_Project.pdb").string());
    Fetch(missing);
    // A file read has no status code, so a missing file counts as a ConnectionError and not as a
    // 404.
    EXPECT_EQ(missing->Result(), WebResult::ConnectionError);
    EXPECT_NE(missing->Error(), "");
}

// `name` becomes part of the test's name, where only letters and digits are fit; `dir` is the real
// folder name with the awkward characters.
struct DirName {
    const char* name;
    const char* dir;
};

void PrintTo(const DirName& c, std::ostream* out) { *out << c.name; }

// Directory names that a plain "file://" + path would cut short or misread.
class WebRequestFileUrlTest : public WebRequestTest, public ::testing::WithParamInterface<DirName> {};

// In a URL '#' starts a fragment and '?' a query, which would cut the path short, and a raw
// "per%25cent" would be decoded to "per%cent", another folder. FileUrl() has to escape them so
// that decoding gives back the path on the disk.
TEST_P(WebRequestFileUrlTest, ReadsAPathWhateverItsDirectoryIsCalled) {
    test::TempDir dir;
    const std::filesystem::path folder = dir / GetParam().dir;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "HotFix_Project.dll", std::ios::binary) << "bytes";
    const std::string url = WebRequest::FileUrl(folder / "HotFix_Project.dll");
    // rfind() from position 0 can match only at the start, so this is a prefix test; the third
    // slash begins the absolute path.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    auto request = WebRequest::Get(url);
    Fetch(request);
    EXPECT_EQ(request->Result(), WebResult::Success) << url << ": " << request->Error();
    EXPECT_EQ(request->Text(), "bytes");
}

INSTANTIATE_TEST_SUITE_P(Names, WebRequestFileUrlTest,
                         ::testing::Values(DirName{"Plain", "plain"}, DirName{"Space", "with space"},
                                           DirName{"Hash", "hash#mark"}, DirName{"Percent", "per%25cent"},
                                           DirName{"Question", "ask?ed"}, DirName{"NonAscii", "Grüße 数据"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Sends its requests strictly one after another. Only successes are counted, so one failure keeps
// `done` below `count` and the caller's wait runs out. The counter is a reference and must outlive
// the task.
FrameTask Chain(std::string url, int count, int& done) {
    for (int i = 0; i < count; ++i) {
        auto request = WebRequest::Get(url);
        co_await request->Send();
        if (request->Result() == WebResult::Success) ++done;
    }
}

TEST_F(WebRequestTest, RequestChainsAreNotHeldToOneStepPerFrame) {
    server->WriteFile("small.txt", "x");
    // Long frames: on a loaded machine a loopback request may take tens of
    // milliseconds, which at 30 frames a second would spread the chain over
    // ten frames however it is resumed. Held to a step a frame, it takes 20.
    engine.App().targetFrameRate = 4;
    int done = 0;
    engine.RunFrame();
    std::int64_t firstFrame = engine.FrameCount();
    node->StartTask(Chain(server->HttpUrl("/small.txt"), 20, done));
    // At 4 frames a second, a step a frame would take 20 frames or 5 seconds: within this time
    // limit, so the wait would succeed and the frame count is what fails.
    ASSERT_TRUE(engine.RunUntil([&] { return done == 20; }, 15.0));
    // Completions resume the task while the engine idles between frames, so
    // twenty sequential loopback requests need far fewer than twenty frames.
    EXPECT_LT(engine.FrameCount() - firstFrame, 10);
}

// Destroying the node ends its task but not the request, which the test still holds and which
// completes with its body.
TEST_F(WebRequestTest, DestroyingTheNodeAbandonsTheWait) {
    server->AddFault("/slow.txt:delay=300");
    server->WriteFile("slow.txt", "late");
    auto request = WebRequest::Get(server->HttpUrl("/slow.txt"));
    bool resumed = false;
    node->StartTask([](std::shared_ptr<WebRequest> r, bool& flag) -> FrameTask {
        co_await r->Send();
        flag = true;
    }(request, resumed));
    // The answer is delayed, so the task is still suspended here; its completion later must not
    // resume a coroutine that is gone.
    engine.DestroyImmediate(node);
    ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 15.0));
    EXPECT_FALSE(resumed);
    EXPECT_EQ(request->Text(), "late");
}

}  // namespace
}  // namespace brindle
