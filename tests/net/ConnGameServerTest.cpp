#include <gtest/gtest.h>

#include <algorithm>

#include "DevServerProcess.h"
#include "LiveEngine.h"
#include "platform/log/LogCapture.h"
#include "server/SilentWsPeer.h"

namespace brindle::test {
namespace {

DevServerOptions GameServerOptions() {
    DevServerOptions options;
    options.subcommand = "game";
    options.serveRoot = false;
    return options;
}

std::string Request(const std::string& action, int n) {
    return R"({"module":"demo","action":")" + action + R"(","n":)" + std::to_string(n) + "}";
}

// A connection manager on a live engine, talking to one game server.
struct LiveConn {
    explicit LiveConn(DevServerProcess& server, const char* scheme, std::int64_t maxMessageBytes = 0)
        : live(server.CaFile().string()) {
        ConnLinks links = live.Links();
        if (maxMessageBytes > 0) links.settings.maxMessageBytes = maxMessageBytes;
        conn = live.engine().CreateNode("Conn")->AddComponent<ConnManager>(
            std::move(links), -1, Json::GetString(server.ReadyInfo(), scheme).value());
        conn->IsDebug = false;
        // The script code logs in again after every reconnect.
        live.onCall = [this](const std::string& method) {
            if (method == "Reconnected") conn->OnRelogined();
        };
        conn->Init({});
        EXPECT_TRUE(live.RunUntil([&] { return conn->IsConnected(); }, 10));
        conn->WillEnterMain();
    }
    bool Drain(double seconds) {
        return live.RunUntil([&] { return conn->ToBeSendMsgs().empty(); }, seconds);
    }

    LiveEngine live;
    ConnManager* conn = nullptr;
};

std::vector<JsonObject> Processed(const DevServerProcess& server) {
    std::vector<JsonObject> lines = server.JournalLines();
    std::erase_if(lines, [](const JsonObject& line) {
        return Json::GetString(line, "outcome") != "processed";
    });
    return lines;
}

TEST(ConnGameServer, ARequestAndItsResponseReachTheScriptOverWsAndWss) {
    for (const char* scheme : {"ws", "wss"}) {
        SCOPED_TRACE(scheme);
        DevServerProcess server(GameServerOptions());
        LiveConn client(server, scheme);
        client.conn->Send(R"({"module":"user","action":"login","account":"ann"})");
        ASSERT_TRUE(client.live.RunUntil([&] { return !client.live.received.empty(); }, 10));
        EXPECT_EQ(
            client.live.received[0],
            R"({"uid":"dev-ann","token":"dev-token","module":"user","action":"login","ret":0,"msg":"ok"})");
        EXPECT_TRUE(client.Drain(5));
        client.conn->SendImmediate(R"({"module":"demo","action":"echo","x":"y"})");
        ASSERT_TRUE(client.live.RunUntil([&] { return client.live.received.size() == 2; }, 10));
        EXPECT_EQ(client.live.received[1],
                  R"({"x":"y","module":"demo","action":"echo","ret":0,"msg":"ok"})");
        auto lines = Processed(server);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(Json::GetInt32(lines[0], "seq"), 1);
        EXPECT_EQ(Json::GetInt32(lines[1], "seq"), 0);
    }
}

// The frame limit the connection is given reaches its socket: a response
// over it closes the socket, and the error names the limit.
TEST(ConnGameServer, AResponseOverTheGivenFrameLimitClosesTheSocketAndNamesTheLimit) {
    DevServerProcess server(GameServerOptions());
    LogCapture log;
    LiveConn client(server, "ws", 2048);
    client.conn->SendImmediate(R"({"module":"demo","action":"echo","x":")" + std::string(4000, 'x') + R"("})");
    ASSERT_TRUE(client.live.RunUntil([&] { return !client.conn->IsConnected(); }, 10));
    auto lines = log.StartingWith("WebSocket: a frame over the size limit closed ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("this side's limit is 2048 bytes"), std::string::npos) << lines[0].text;
    EXPECT_TRUE(client.live.received.empty());
}

TEST(ConnGameServer, AWithheldReceiptForcesAReconnectAndAMarkedResendOfTheSameSeq) {
    DevServerProcess server(GameServerOptions());
    LiveConn client(server, "ws");
    server.AddFault("hold-receipts=1");
    client.conn->Send(Request("echo", 1));
    // 6 s without a receipt, then the close, 3 s, the reconnect and the re-login.
    ASSERT_TRUE(client.Drain(20));
    EXPECT_EQ(std::count(client.live.calls.begin(), client.live.calls.end(), "Reconnected"), 1);
    EXPECT_EQ(std::count(client.live.calls.begin(), client.live.calls.end(), "FinishReconnect"), 1);
    auto lines = server.JournalLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::GetString(lines[0], "outcome"), "held");
    EXPECT_FALSE(lines[0].at("isreconnect").as_bool());
    EXPECT_EQ(Json::GetString(lines[1], "outcome"), "processed");
    EXPECT_TRUE(lines[1].at("isreconnect").as_bool());
    EXPECT_EQ(Json::GetInt32(lines[0], "seq"), 1);
    EXPECT_EQ(Json::GetInt32(lines[1], "seq"), 1);
    EXPECT_EQ(client.live.received.size(), 1u);
}

TEST(ConnGameServer, FiftyRequestsQueuedWhileTheServerIsDownAreAllProcessedInOrder) {
    DevServerProcess server(GameServerOptions());
    LiveConn client(server, "ws");
    ASSERT_TRUE(server.Stop());
    for (int i = 1; i <= 50; ++i) client.conn->Send(Request("echo", i));
    client.live.RunUntil([] { return false; }, 1.0);
    EXPECT_FALSE(client.conn->IsConnected());
    server.Restart();
    ASSERT_TRUE(client.Drain(60));
    std::vector<int> seqs;
    for (const auto& line : Processed(server)) seqs.push_back(*Json::GetInt32(line, "seq"));
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i + 1;
    EXPECT_EQ(seqs, expected);
    EXPECT_EQ(client.live.received.size(), 50u);
}

TEST(ConnGameServer, AServerThatClosesAfterAFrameAndThenRefusesIsReachedAgain) {
    DevServerProcess server(GameServerOptions());
    LiveConn client(server, "ws");
    server.AddFault("close-after=2");
    for (int i = 1; i <= 4; ++i) client.conn->Send(Request("echo", i));
    // The refusal (it closes the control port too, so it cannot be lifted
    // early) starts when the close is seen, however late a loaded machine
    // sends the frames: the reconnect 3 s after the close falls inside its
    // 8 s, and one after them gets in.
    ASSERT_TRUE(client.live.RunUntil([&] { return !client.conn->IsConnected(); }, 20));
    server.AddFault("refuse=8000");
    ASSERT_TRUE(client.Drain(30));
    std::vector<int> seqs;
    for (const auto& line : Processed(server)) seqs.push_back(*Json::GetInt32(line, "seq"));
    EXPECT_EQ(seqs, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GE(std::count(client.live.calls.begin(), client.live.calls.end(), "ShowConnectTips"), 1)
        << "a reconnect was refused";
}

// The word module plays for the user the connection logged in as: before a
// login for nobody, and a request naming another user is refused, so no
// connection writes another user's progress.
TEST(ConnGameServer, WordProgressIsWrittenOnlyForTheUserTheConnectionLoggedInAs) {
    DevServerProcess server(GameServerOptions());
    LiveConn client(server, "ws");
    auto check = [](const std::string& word, const std::string& user) {
        return R"({"module":"word","action":"check","level":0,"word":")" + word + "\"" +
               (user.empty() ? "" : R"(,"user":")" + user + "\"") + "}";
    };
    auto login = [](const std::string& account) {
        return R"({"module":"user","action":"login","account":")" + account + "\"}";
    };
    for (const std::string& request : {check("TEA", "dev-ann"), login("ann"), check("TEA", "dev-ann"), login("bob"),
                                       check("EAT", "dev-ann"), check("ATE", "")})
        client.conn->Send(request);
    ASSERT_TRUE(client.Drain(20));
    std::vector<int> rets;
    for (const std::string& text : client.live.received) rets.push_back(*Json::GetInt32(Json::Parse(text).as_object(), "ret"));
    EXPECT_EQ(rets, (std::vector<int>{401, 0, 0, 0, 403, 0}));
    ASSERT_EQ(client.live.received.size(), 6u);
    EXPECT_NE(client.live.received[4].find("this connection is logged in as dev-bob, not dev-ann"), std::string::npos)
        << client.live.received[4];
    std::vector<std::string> progress;
    for (const JsonObject& line : server.LinesBesideJournal("word-progress.jsonl"))
        progress.push_back(*Json::GetString(line, "user") + " " + *Json::GetString(line, "word"));
    EXPECT_EQ(progress, (std::vector<std::string>{"dev-ann TEA", "dev-bob ATE"}));
}

// The server did a request but its answers were lost: after the reconnect
// and the new login the resend is finished again, not done again, so a
// missed word counts once.
TEST(ConnGameServer, AResendOfARequestDoneBeforeTheLinkBrokeIsFinishedButNotDoneTwice) {
    DevServerProcess server(GameServerOptions());
    LiveConn client(server, "ws");
    const std::string login = R"({"module":"user","action":"login","account":"ann"})";
    client.live.onCall = [&](const std::string& method) {
        if (method != "Reconnected") return;
        client.conn->SendImmediate(login);
        client.conn->OnRelogined();
    };
    client.conn->Send(login);
    ASSERT_TRUE(client.Drain(10));
    server.AddFault("drop-answers=1");
    client.conn->Send(R"({"module":"word","action":"check","level":0,"word":"TAE"})");
    // 6 s without a receipt, the close, 3 s, the reconnect, the login and the resend.
    ASSERT_TRUE(client.Drain(25));
    std::vector<std::string> outcomes;
    for (const JsonObject& line : server.JournalLines())
        if (Json::GetInt32(line, "seq") == 2)
            outcomes.push_back(*Json::GetString(line, "outcome") + (line.at("isreconnect").as_bool() ? " again" : ""));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"processed", "duplicate again"}));
    const std::vector<JsonObject> progress = server.LinesBesideJournal("word-progress.jsonl");
    ASSERT_EQ(progress.size(), 1u) << "the miss is counted once";
    EXPECT_EQ(Json::GetString(progress[0], "miss"), "TAE");
}

// A link that went dead: the server takes the connection and then answers
// nothing, not even the close. The send time-out closes, the close ends
// within its bound and the reconnect follows 3 s later, not 30 s.
TEST(ConnGameServer, ADeadLinkIsClosedWithinABoundAndReconnectedThreeSecondsLater) {
    SilentWsPeer peer;
    LiveEngine live;
    auto* conn = live.engine().CreateNode("Conn")->AddComponent<ConnManager>(live.Links(), -1, peer.Url());
    conn->IsDebug = false;
    conn->DelayTime = 1;
    std::vector<double> opens;
    conn->Init([&] { opens.push_back(live.engine().UnscaledTime()); });
    ASSERT_TRUE(live.RunUntil([&] { return opens.size() == 1; }, 10));
    conn->WillEnterMain();
    conn->Send(Request("echo", 1));
    // 1 s time-out + at most 1 s of closing + 3 s delay, with room for a
    // loaded machine's slow frames; an unbounded close takes over 30 s.
    ASSERT_TRUE(live.RunUntil([&] { return opens.size() == 2; }, 12));
    EXPECT_LT(opens[1] - opens[0], 9.0);
    EXPECT_EQ(peer.Opened(), 2);
}

}  // namespace
}  // namespace brindle::test
