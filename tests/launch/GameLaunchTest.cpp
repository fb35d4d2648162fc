// The boot rules on a ManualClock with the fake web backend: retries and
// waits, validation of the server document, the update-or-reinstall decision,
// the game-server address, the review flags and the Escape key.
#include <gtest/gtest.h>

#include "LaunchScreenFixture.h"
#include "hotfix/HotFixManager.h"
#include "launch/ForceUpdate.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "net/ConnManager.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

const std::string kInfoUrl = "https://127.0.0.1:8443/Version/serverinfo.txt";

std::string Document(int version, const std::string& extra = "") {
    return "{\"version\":" + std::to_string(version) +
           ",\"releasepaths\":{\"116\":\"Rel\"},\"beforepaths\":{\"116\":\"Bef\"},"
           "\"allusershowlogrealease\":\"false\",\"allusershowlogbefore\":\"true\","
           "\"IsIOSExamines\":{\"116\":\"true\"},\"IsWechatExamines\":{\"116\":\"True\"},"
           "\"IsYingYongBaoExamines\":{\"116\":\"TRUE\"}" + extra + "}";
}

class GameLaunchTest : public test::LaunchScreenFixture {
protected:
    GameLaunchTest() {
        JsonObject settings = Settings::Current().Document();
        settings["RemoteServerHost"] = "game.test";
        Settings::SetCurrent(Settings(settings));
        conn = t.engine().CreateNode("ConnManager")->AddComponent<ConnManager>();
        conn->IsUseSelectAddress = false;
        t.engine().CreateNode("HotFixManager")->AddComponent<HotFixManager>(false);
    }

    GameLaunch* Boot() {
        GameLaunch* launch = t.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>();
        t.engine().RunFrames(1);
        return launch;
    }

    int InfoRequests() const { return web.CountUrl(kInfoUrl); }
    bool RetryShown() const { return Active(GameLaunch::Instance()->GetLoading()->GetChild("Retry")); }

    LogCapture log;
    ConnManager* conn = nullptr;
};

TEST_F(GameLaunchTest, TenNetworkFailuresThenTheRetryDialog) {
    web.responder = [](const WebRequest&) { return test::FakeWebBackend::Reply::Refused(); };
    Boot();
    t.RunFor(9 * 0.3 + 0.2);
    EXPECT_EQ(InfoRequests(), 10);
    EXPECT_FALSE(RetryShown());
    t.RunFor(0.3);
    EXPECT_EQ(InfoRequests(), 10);
    EXPECT_TRUE(RetryShown());
    GameLaunch::Instance()->ReDownloadServerVersionInfo();
    t.RunFor(4);
    EXPECT_EQ(InfoRequests(), 20);
}

TEST_F(GameLaunchTest, BadDocumentsWaitThreeSecondsAndRetry) {
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"not json", "<html>"},
        {"no IsIOSExamines", "{\"version\":116,\"releasepaths\":{\"116\":\"R\"},\"beforepaths\":{\"116\":\"B\"},"
                             "\"allusershowlogrealease\":\"x\",\"allusershowlogbefore\":\"x\"}"},
        {"beforepaths without the key", "{\"version\":116,\"releasepaths\":{\"116\":\"R\"},\"beforepaths\":{},"
                                        "\"allusershowlogrealease\":\"x\",\"allusershowlogbefore\":\"x\","
                                        "\"IsIOSExamines\":{},\"IsWechatExamines\":{},\"IsYingYongBaoExamines\":{}}"},
        {"version not an integer", "{\"version\":\"116\"" + Document(116).substr(14)},
        {"path not a string", "{\"version\":116,\"releasepaths\":{\"116\":true},\"beforepaths\":{\"116\":\"B\"},"
                              "\"allusershowlogrealease\":\"x\",\"allusershowlogbefore\":\"x\","
                              "\"IsIOSExamines\":{},\"IsWechatExamines\":{},\"IsYingYongBaoExamines\":{}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = c.body;
        web.responder = [body](const WebRequest&) { return test::FakeWebBackend::Reply::Ok(body); };
        int before = InfoRequests();
        if (!GameLaunch::Instance()) Boot();
        else GameLaunch::Instance()->ReDownloadServerVersionInfo();
        t.RunFor(2.9);
        EXPECT_EQ(InfoRequests() - before, 1);
        t.RunFor(0.2);
        EXPECT_EQ(InfoRequests() - before, 2);
        EXPECT_EQ(web.CountUrl("https://127.0.0.1:8443/Rel/Android/filesize.txt"), 0);
        GameLaunch::Instance()->Node().StopAllTasks();
    }
}

TEST_F(GameLaunchTest, OnlineVersionDecidesTheMode) {
    const struct {
        int version;
        bool forced;
        const char* fileSizeUrl;
        const char* address;
    } cases[] = {
        {117, true, "", ""},
        {116, false, "https://127.0.0.1:8443/Rel/Android/filesize.txt", "wss://game.test/vuvaroroz/api/v1/websocket"},
        {115, false, "https://127.0.0.1:8443/Bef/Android/filesize.txt",
         "ws://game.test:10080/vuvaroroz/api/v1/websocket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        test::TestEngine fresh;
        // Each case boots on its own engine, as a fresh process would.
        std::string body = Document(c.version);
        auto& fake = test::FakeWebBackend::Install();
        fake.responder = [body](const WebRequest& r) {
            return r.Url() == kInfoUrl ? test::FakeWebBackend::Reply::Ok(body) : test::FakeWebBackend::Reply::Status(404);
        };
        Canvas::CreateRoot(fresh.engine(), "CanvasUI", 0);
        Canvas::CreateRoot(fresh.engine(), "CanvasTop", 100);
        fresh.engine().CreateNode("TimerManager")->AddComponent<TimerManager>();
        auto* connection = fresh.engine().CreateNode("ConnManager")->AddComponent<ConnManager>();
        connection->IsUseSelectAddress = false;
        connection->address = "unchanged";
        fresh.engine().CreateNode("HotFixManager")->AddComponent<HotFixManager>(false);
        GameLaunch* launch = fresh.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>();
        fresh.RunFor(0.5);
        EXPECT_EQ(ForceUpdate::Instance() != nullptr && c.forced, c.forced);
        if (c.forced) {
            EXPECT_EQ(connection->address, "unchanged");
            EXPECT_EQ(fake.Started().size(), 1u);
            continue;
        }
        EXPECT_GE(fake.CountUrl(c.fileSizeUrl), 1);
        EXPECT_EQ(connection->address, c.address);
        EXPECT_TRUE(log.Contains(std::string("server address:") + c.address));
        EXPECT_TRUE(launch->IsIOSExamine);
        // "True" and "TRUE" are not "true".
        EXPECT_FALSE(launch->IsWechatExamine);
        EXPECT_FALSE(launch->IsYingYongBaoExamine);
    }
}

TEST_F(GameLaunchTest, EscapeTwiceWithinOneSecondQuits) {
    web.responder = [](const WebRequest&) { return test::FakeWebBackend::Reply::Refused(); };
    const struct {
        double firstAt;
        double gap;
        bool quits;
    } cases[] = {{0.5, 5.0, true}, {2.0, 0.9, true}, {2.0, 1.1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstAt << " then " << c.gap);
        test::TestEngine fresh;
        test::FakeWebBackend::Install();
        fresh.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>();
        fresh.RunFor(c.firstAt - fresh.engine().Time());
        fresh.engine().GetInput().InjectKeyDown(KeyCode::Escape);
        fresh.RunFor(1.0 / 30);
        bool quitFirst = fresh.engine().App().QuitRequested();
        fresh.RunFor(c.gap - 1.0 / 30);
        fresh.engine().GetInput().InjectKeyDown(KeyCode::Escape);
        fresh.RunFor(1.0 / 30);
        EXPECT_EQ(quitFirst || fresh.engine().App().QuitRequested(), c.quits);
    }
}

}  // namespace
}  // namespace brindle
