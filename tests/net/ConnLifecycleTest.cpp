#include <gtest/gtest.h>

#include "ConnHarness.h"

namespace brindle::test {
namespace {

using ConnLifecycle = ConnHarness;

struct AddressCase {
    int addressType;
    const char* expected;
};

TEST_F(ConnLifecycle, AddressFollowsTheTypeAndOtherValuesKeepTheSceneAddress) {
    const AddressCase cases[] = {
        {0, "ws://10.0.0.5:10080/vuvaroroz/api/v1/websocket"},
        {1, "ws://game.test:10080/vuvaroroz/api/v1/websocket"},
        {2, "wss://game.test/vuvaroroz/api/v1/websocket"},
        {7, "ws://scene.example/given"},
    };
    for (const auto& c : cases) {
        SceneNode* own = t.engine().CreateNode("Conn" + std::to_string(c.addressType));
        auto* made = own->AddComponent<ConnManager>(Links(), c.addressType, "ws://scene.example/given");
        EXPECT_EQ(made->address, c.expected) << "addressType " << c.addressType;
        EXPECT_EQ(ConnManager::Instance(), made);
    }
}

TEST_F(ConnLifecycle, InitConnectsAndEveryOpenRunsTheCallback) {
    Make();
    conn->Init([this] { ++opens; });
    EXPECT_TRUE(log.Contains("Connecting...:ws://10.0.0.5:10080/vuvaroroz/api/v1/websocket"));
    EXPECT_FALSE(conn->IsConnected());  // the outcome arrives from the frame update
    Frame();
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(log.Contains("Connected: ws://10.0.0.5:10080/vuvaroroz/api/v1/websocket"));

    conn->CloseAsync();
    Frame();
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_TRUE(log.Contains("Closed: StatusCode: 1000, Reason: "));
    t.RunFor(2.9);
    EXPECT_EQ(server.connects, 1);
    t.RunFor(0.2);
    EXPECT_EQ(server.connects, 2);
    EXPECT_TRUE(log.Contains("Reconnect..."));
    Frame();
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Count("Reconnected"), 1);
    EXPECT_EQ(Count("ShowConnectTips"), 0);  // a single close shows nothing
}

TEST_F(ConnLifecycle, ARefusingServerIsRetriedEveryThreeSecondsWithTipsFromTheSecondClose) {
    server.accept = false;
    Make();
    conn->Init({});
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error, "Error: connect: Connection refused"), 1);
    EXPECT_EQ(Count("ShowConnectTips"), 0);
    for (int attempt = 2; attempt <= 5; ++attempt) {
        t.RunFor(3.1);
        EXPECT_EQ(server.connects, attempt);
        EXPECT_EQ(conn->DisconnectCount(), attempt);
        EXPECT_EQ(Count("ShowConnectTips"), attempt - 1);
    }
    server.accept = true;
    t.RunFor(3.1);
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(conn->DisconnectCount(), 0);
    // After the open the count starts again: one more close shows nothing new.
    server.socket->Drop();
    Frame();
    EXPECT_EQ(Count("ShowConnectTips"), 4);
}

// The first open after failed attempts is the first connection, not a
// reconnect: nothing waits for a new login and nothing is marked as resent.
TEST_F(ConnLifecycle, TheFirstOpenAfterFailedAttemptsIsNoReconnect) {
    server.accept = false;
    Make();
    conn->Init({});
    conn->WillEnterMain();
    conn->Send(Request("early"));
    Frame();
    t.RunFor(3.1);  // a second refused attempt
    server.accept = true;
    t.RunFor(3.1);
    Frame();
    ASSERT_TRUE(conn->IsConnected());
    EXPECT_EQ(Count("Reconnected"), 0);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0], R"({"isreconnect":false,"cmd":"demo","body":{"action":"early","data":{}},"seq":1})");

    // Once it has been open, the next open is a reconnect again.
    server.socket->Drop();
    Frame();
    t.RunFor(3.1);
    Frame();
    EXPECT_EQ(Count("Reconnected"), 1);
}

// A server whose frames are over the limit is closed again after every open:
// those opens do not reset the count, so the tips come at the second close.
TEST_F(ConnLifecycle, ClosesForAFrameOverTheLimitCountTowardTheTips) {
    Make();
    conn->Init({});
    Frame();
    for (int close = 1; close <= 3; ++close) {
        server.socket->Drop(1009, "message over 1048576 bytes");
        Frame();
        EXPECT_EQ(conn->DisconnectCount(), close);
        EXPECT_EQ(Count("ShowConnectTips"), close - 1);
        t.RunFor(3.1);
        ASSERT_TRUE(conn->IsConnected());
    }
    // An ordinary close after an ordinary open starts again from one.
    server.socket->Drop();
    Frame();
    t.RunFor(3.1);
    server.socket->Drop();
    Frame();
    EXPECT_EQ(conn->DisconnectCount(), 1);
}

TEST_F(ConnLifecycle, NothingIsCalledOnTheScriptBeforeItsEntryHasStarted) {
    mainStarted = false;
    server.accept = false;
    Make();
    conn->Init({});
    Frame();
    server.accept = true;
    t.RunFor(3.1);
    Frame();
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(conn->DisconnectCount(), 0);
    EXPECT_TRUE(calls.empty());
    // The reconnect flag was cleared anyway: a later open reports nothing either.
    mainStarted = true;
    conn->OnRelogined();
    EXPECT_EQ(Count("Reconnected"), 0);
}

TEST_F(ConnLifecycle, AMissingReceiptClosesAfterSixSecondsAndTheReconnectFollowsThreeLater) {
    Ready().Send(Request("login"));
    Frame();
    ASSERT_EQ(server.sent.size(), 1u);
    t.RunFor(5.9);
    EXPECT_EQ(server.closes, 0);
    t.RunFor(0.2);
    EXPECT_EQ(server.closes, 1);
    EXPECT_TRUE(log.Contains("CloseAsync:sendTimer, Send:" + server.sent[0]));
    EXPECT_EQ(Count("ShowConnectTips"), 1);
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_EQ(server.connects, 1);
    t.RunFor(2.7);
    EXPECT_EQ(server.connects, 1);
    t.RunFor(0.5);
    EXPECT_EQ(server.connects, 2);
    Frame();
    EXPECT_TRUE(conn->IsConnected());
    // Nothing is resent until the script code has logged in again.
    t.RunFor(1.0);
    EXPECT_EQ(server.sent.size(), 1u);
    conn->OnRelogined();
    Frame();
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1],
              R"({"isreconnect":true,"cmd":"demo","body":{"action":"login","data":{}},"seq":1})");
}

TEST_F(ConnLifecycle, SendingOnAClosedSocketLogsAndTheTimeOutStillCloses) {
    Make();
    conn->SendImmediate(Request("ping"));
    EXPECT_EQ(
        log.Count(
            LogLevel::Error,
            R"(send data fial! data:{"isreconnect":false,"cmd":"demo","body":{"action":"ping","data":{}}})"),
        1);
    conn->Init({});
    Frame();
    t.RunFor(6.1);
    EXPECT_TRUE(log.Contains(
        R"(CloseAsync:immediateSendTimer, SendImmediate:{"isreconnect":false,"cmd":"demo","body":{"action":"ping","data":{}}})"));
    EXPECT_EQ(server.closes, 1);
}

TEST_F(ConnLifecycle, DestroyingTheObjectDisarmsItsTimeOuts) {
    Ready().Send(Request("login"));
    Frame();
    t.engine().DestroyImmediate(node);
    EXPECT_EQ(ConnManager::Instance(), nullptr);
    EXPECT_TRUE(TimerManager::Instance()->Timers().empty());
    t.RunFor(7);  // nothing fires into the destroyed object
    EXPECT_FALSE(log.Contains("CloseAsync:sendTimer"));
}

}  // namespace
}  // namespace brindle::test
