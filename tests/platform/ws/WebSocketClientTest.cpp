/*
 * Drives a WebSocketClient against small local servers and checks which events it raises, in what
 * order and with which close codes. The servers work on their own threads, so a test first waits
 * for a condition over the recorded events and the server's counters, and asserts afterwards. The
 * cases cover echo, closing from either side, reconnecting, the message size limit, failed
 * attempts, and closing or destroying the client in the middle of its work.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <optional>
#include <thread>

#include "EventRecorder.h"
#include "platform/log/LogCapture.h"
#include "platform/ws/WebSocketClient.h"
#include "server/SilentWsPeer.h"
#include "server/TestWsServer.h"

namespace brindle {
namespace {

using test::EventRecorder;
using test::TestWsServer;
using namespace std::chrono_literals;
namespace asio = boost::asio;

// A port that takes TCP connections into its backlog and never answers, so a
// handshake hangs until the client's time-out.
class SilentListener {
public:
    // Port 0 lets the system pick a free port, which Url() reads back from the acceptor.
    SilentListener() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {}
    std::string Url() const {
        return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/";
    }

private:
    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
};

// Binds a port only to learn a number that was free, then closes the acceptor, so a connection
// attempt there finds no listener and is refused.
std::string RefusedUrl() {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    auto port = acceptor.local_endpoint().port();
    acceptor.close();
    return "ws://127.0.0.1:" + std::to_string(port) + "/";
}

class WebSocketClientTest : public testing::Test {
protected:
    // Open on both ends: the server may finish its side after the client's.
    void ConnectAndWait(const std::string& target = "/") {
        // Taken before Connect, so the wait below needs a new session on the server and is not
        // satisfied by an earlier one.
        int before = server.Opened();
        ASSERT_TRUE(client.Connect(server.Url(target)));
        ASSERT_TRUE(events.PollUntil([&] { return events.opens > 0 && server.Opened() > before; }));
    }

    // Members are destroyed in reverse order: the recorder goes before the client it refers to,
    // and the server outlives both.
    TestWsServer server;
    WebSocketClient client;
    EventRecorder events{client};
};

TEST_F(WebSocketClientTest, EchoesManyMessagesInOrderThenClosesCleanly) {
    ConnectAndWait("/vuvaroroz/api/v1/websocket?v=1");
    EXPECT_EQ(server.LastTarget(), "/vuvaroroz/api/v1/websocket?v=1");
    EXPECT_TRUE(client.IsOpen());

    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(client.Send("{\"seq\":" + std::to_string(i) + "}"));
    ASSERT_TRUE(events.PollUntil([&] { return events.messages.size() == kCount; }));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(events.messages[i], "{\"seq\":" + std::to_string(i) + "}");

    // Close takes effect for the caller at once: IsOpen and Send already answer false here, before
    // the close event has been waited for.
    client.Close();
    EXPECT_FALSE(client.IsOpen());
    EXPECT_FALSE(client.Send("late"));
    ASSERT_TRUE(events.PollUntilClosed());
    // Goes on after the first close event, so that a second one would show in the count below.
    events.Drain();
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(events.closeCode, 1000);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(events.kinds.front(), "open");
    EXPECT_EQ(events.kinds.back(), "close");
    // The server notes the peer's code on its own thread, perhaps after the client has seen its
    // close, so this is polled and not read once.
    EXPECT_TRUE(events.PollUntil([&] { return server.LastPeerCloseCode() == 1000; }));
}

TEST_F(WebSocketClientTest, CloseSendsQueuedFramesFirst) {
    ConnectAndWait();
    // The letters wrap after 26 frames: frame 0 is all 'a', frame 25 all 'z' and frame 26 all 'a'
    // again.
    for (int i = 0; i < 50; ++i) client.Send(std::string(1000, 'a' + i % 26));
    client.Close();
    ASSERT_TRUE(events.PollUntilClosed());
    EXPECT_EQ(events.closeCode, 1000);
    // The server counts a frame before it reads the next and ends the session only when a read
    // fails, so once Ended() is 1 the received count is final. A close frame sent ahead of queued
    // data would leave it below 50.
    ASSERT_TRUE(events.PollUntil([&] { return server.Ended() == 1; }));
    EXPECT_EQ(server.Received(), 50);
    EXPECT_EQ(server.LastPeerCloseCode(), 1000);
}

TEST_F(WebSocketClientTest, TextStaysIntactBothWays) {
    ConnectAndWait();
    // The texts cover an empty message, multi-byte characters, control characters, and a long
    // message whose last character takes three bytes in UTF-8, 300003 bytes in all.
    const std::vector<std::string> texts = {"", "Grüße, Dvořák — ½ €", "连接成功，欢迎回来",
                                            "🎲🧩 \u00a0tab\tnewline\n",
                                            std::string(300000, 'x') + "尾"};
    for (const auto& text : texts) client.Send(text);
    ASSERT_TRUE(events.PollUntil([&] { return events.messages.size() == texts.size(); }));
    EXPECT_EQ(events.messages, texts);

    server.Broadcast("服务器推送 ✓");
    ASSERT_TRUE(events.PollUntil([&] { return events.messages.size() == texts.size() + 1; }));
    EXPECT_EQ(events.messages.back(), "服务器推送 ✓");
}

TEST_F(WebSocketClientTest, ServerCloseReportsItsCodeAndReason) {
    ConnectAndWait();
    // Codes from 4000 to 4999 are left to applications by the WebSocket protocol, so this one can
    // only have come from the server's call.
    server.CloseAll(4001, "server going away");
    ASSERT_TRUE(events.PollUntilClosed());
    events.Drain();
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(events.closeCode, 4001);
    EXPECT_EQ(events.closeReason, "server going away");
    EXPECT_TRUE(events.errors.empty());
    EXPECT_FALSE(client.IsOpen());
}

TEST_F(WebSocketClientTest, SameObjectReconnectsAfterCloseAndAfterFailure) {
    ConnectAndWait();
    server.CloseAll(1001, "restart");
    ASSERT_TRUE(events.PollUntilClosed());

    // A reconnect straight from the close callback, as the connection manager's
    // retry does it.
    client.OnClose = [&](int, std::string) {
        // Assigning OnClose replaces the handler set before it, so the count the test waits for is
        // kept by hand.
        ++events.closes;
        client.Connect(server.Url());
    };
    // Opens and closes both stand at 1 here. The refused attempt adds the one error and the second
    // close, whose callback connects to the live server and brings the second open.
    ASSERT_TRUE(client.Connect(RefusedUrl()));
    ASSERT_TRUE(events.PollUntil([&] { return events.closes == 2 && events.opens == 2; }));
    EXPECT_EQ(events.errors.size(), 1u);
    ASSERT_TRUE(events.PollUntil([&] { return server.Opened() == 2; }));

    client.Send("after reconnect");
    ASSERT_TRUE(events.PollUntil([&] { return events.messages.size() == 1; }));
    EXPECT_EQ(events.messages[0], "after reconnect");
}

TEST_F(WebSocketClientTest, ConnectIsRefusedWhileAConnectionIsLive) {
    ConnectAndWait();
    // The second Connect must return false and leave the first connection alone. Draining
    // afterwards gives a stray second session time to appear in the server's count.
    EXPECT_FALSE(client.Connect(server.Url()));
    events.Drain();
    EXPECT_EQ(server.Opened(), 1);
    EXPECT_TRUE(client.IsOpen());
}

TEST_F(WebSocketClientTest, SendBeforeOpenIsRefused) {
    EXPECT_FALSE(client.Send("nobody"));
    client.Connect(server.Url());
    // Connect only starts the attempt and returns before the handshake is through, so there is no
    // open connection to send on yet.
    EXPECT_FALSE(client.Send("too early"));
    ASSERT_TRUE(events.PollUntilOpen());
    EXPECT_TRUE(client.Send("now"));
}

// A server that stopped answering never sends its close frame: the close is
// bounded, the connection dropped and the close event raised within about
// a second, with or without frames still queued.
class WebSocketClientSilentPeer : public testing::TestWithParam<int> {};

TEST_P(WebSocketClientSilentPeer, CloseEndsWithinItsBoundAndTheSameObjectConnectsAgain) {
    test::SilentWsPeer peer;
    WebSocketClient client;
    EventRecorder events{client};
    ASSERT_TRUE(client.Connect(peer.Url()));
    ASSERT_TRUE(events.PollUntilOpen());
    // The parameter is the number of frames sent just before the close, 0 or 3.
    for (int i = 0; i < GetParam(); ++i) client.Send(std::string(1000, 'q'));
    auto start = std::chrono::steady_clock::now();
    client.Close();
    // The handshake's own time-out would hold the close for 30 s.
    ASSERT_TRUE(events.PollUntil([&] { return events.closes > 0; }, 5s));
    auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client did wait for the peer's close frame and did not drop
    // the connection at once.
    EXPECT_GE(took, 900ms);
    // 1006 is the protocol's reserved code for a connection that ended without a close frame; it
    // is reported locally and never sent.
    EXPECT_EQ(events.closeCode, 1006);
    ASSERT_EQ(events.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The streamed text shows the whole error on a mismatch.
    EXPECT_EQ(events.errors[0].rfind("close: ", 0), 0u) << events.errors[0];

    ASSERT_TRUE(client.Connect(peer.Url()));
    ASSERT_TRUE(events.PollUntil([&] { return events.opens == 2; }));
    EXPECT_EQ(peer.Opened(), 2);
}

INSTANTIATE_TEST_SUITE_P(QueuedFrames, WebSocketClientSilentPeer, testing::Values(0, 3),
                         [](const auto& test) { return std::to_string(test.param) + "Queued"; });

// The accepted size is the largest that must still arrive and the rejected one is a byte more.
// With limit 1024 these are 1024 and 1025; with the default they are 1048576 and 1048577.
struct LimitCase {
    std::size_t limit;  // 0: the default
    std::size_t accepted;
    std::size_t rejected;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << (c.limit ? "Limit" + std::to_string(c.limit) : "DefaultLimit");
}

class WebSocketClientLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(WebSocketClientLimit, MessageOverTheLimitClosesTheConnection) {
    const LimitCase& c = GetParam();
    TestWsServer server;
    WebSocketClient client;
    // For 0 the setter is not called at all, so the client keeps its built-in limit, which the
    // expected close reason below then takes from kDefaultMaxMessageBytes.
    if (c.limit) client.SetMaxMessageBytes(c.limit);
    EventRecorder events(client);
    LogCapture log;
    client.Connect(server.Url());
    ASSERT_TRUE(events.PollUntil([&] { return events.opens == 1 && server.Opened() == 1; }));

    server.Broadcast(std::string(c.accepted, 'a'));
    // This message is one byte too long and must end the connection, so neither it nor the one
    // after it may reach the recorder: only the first message is counted.
    server.Broadcast(std::string(c.rejected, 'b'));
    server.Broadcast("never delivered");
    ASSERT_TRUE(events.PollUntilClosed());
    events.Drain();

    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0].size(), c.accepted);
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(events.closeCode, 1009);
    const std::size_t limit = c.limit ? c.limit : WebSocketClient::kDefaultMaxMessageBytes;
    EXPECT_EQ(events.closeReason, "message over " + std::to_string(limit) + " bytes");
    EXPECT_EQ(log.Lines().size(), 0u) << "the owner, who knows where the limit comes from, says it";
    // The client also tells the server why: its close frame carries 1009, the code for a message
    // that is too big.
    EXPECT_TRUE(events.PollUntil([&] { return server.LastPeerCloseCode() == 1009; }));
}

INSTANTIATE_TEST_SUITE_P(Limits, WebSocketClientLimit,
                         testing::Values(LimitCase{1024, 1024, 1025},
                                         LimitCase{0, 1 << 20, (1 << 20) + 1}));

// The URL is a function so that it is worked out when the test runs. RefusedUrl would otherwise
// choose its port while the cases are being registered, long before the attempt.
struct FailureCase {
    const char* name;
    std::function<std::string()> url;
    const char* errorPrefix;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WebSocketClientFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WebSocketClientFailure, FailedAttemptGivesOneErrorNamingTheStepThenOneClose) {
    SilentListener silent;
    TestWsServer plainServer;
    WebSocketClient client;
    // Keeps the case with the silent listener short, since that attempt ends only by this
    // time-out.
    client.SetStepTimeout(300ms);
    EventRecorder events(client);
    std::string url = GetParam().url();
    if (url == "silent") url = silent.Url();
    if (url == "plain-as-tls") url = "wss" + plainServer.Url().substr(2);

    // Connect returns true even for the malformed URL: each of these failures is reported through
    // the events, not the return value.
    ASSERT_TRUE(client.Connect(url));
    ASSERT_TRUE(events.PollUntilClosed());
    events.Drain();
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"error", "close"}));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].rfind(GetParam().errorPrefix, 0), 0u) << events.errors[0];
    EXPECT_EQ(events.closeCode, 1006);
    EXPECT_FALSE(client.IsOpen());
}

// The rows fail at different steps, and the prefix tells which one. The names become part of the
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Attempts, WebSocketClientFailure,
    testing::Values(FailureCase{"BadUrl", [] { return std::string("http://127.0.0.1/"); }, "url: "},
                    FailureCase{"Refused", RefusedUrl, "connect: "},
                    FailureCase{"HandshakeTimeout", [] { return std::string("silent"); },
                                "handshake: "},
                    FailureCase{"TlsToPlainServer", [] { return std::string("plain-as-tls"); },
                                "tls handshake: "}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST(WebSocketClientLifetime, CloseDuringConnectEndsTheAttemptOnce) {
    SilentListener silent;
    WebSocketClient client;
    EventRecorder events(client);
    client.Connect(silent.Url());
    // Lets the attempt get under way before it is closed.
    events.Drain(5);
    client.Close();
    ASSERT_TRUE(events.PollUntilClosed());
    events.Drain();
    // An attempt ended by the caller is not a failure, so there is one close and no error, and the
    // same object can connect again.
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(client.Connect(silent.Url()));
}

TEST(WebSocketClientLifetime, DestroyedWhileHandshakePending) {
    SilentListener silent;
    // Held by pointer so that the test can destroy the client while the recorder and the listener
    // live on.
    auto client = std::make_unique<WebSocketClient>();
    EventRecorder events(*client);
    client->Connect(silent.Url());
    events.Drain(5);
    client.reset();
    EXPECT_TRUE(events.kinds.empty());
}

TEST(WebSocketClientLifetime, DestroyedWithReadsAndWritesPendingDropsTheConnection) {
    TestWsServer server;
    auto client = std::make_unique<WebSocketClient>();
    EventRecorder events(*client);
    client->Connect(server.Url());
    ASSERT_TRUE(events.PollUntil([&] { return events.opens == 1 && server.Opened() == 1; }));
    // 200 messages of 4096 bytes go each way, 819200 bytes per direction, so that work is still
    // outstanding when the client is destroyed.
    for (int i = 0; i < 200; ++i) client->Send(std::string(4096, 'w'));
    server.Broadcast(std::string(4096, 'r'), 200);
    client->Poll();
    client.reset();
    // The client is gone and there is nothing left to poll, so the test watches the server's
    // counter itself, for at most five seconds.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.Ended() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The server's read fails once the connection drops, which ends the session. The destroyed
    // client must not raise a close event of its own.
    EXPECT_EQ(server.Ended(), 1);
    EXPECT_EQ(events.closes, 0);
}

TEST(WebSocketClientLifetime, DestroyedFromItsOwnCallbackStopsDelivery) {
    TestWsServer server;
    auto client = std::make_unique<WebSocketClient>();
    bool open = false;
    int messages = 0;
    client->OnOpen = [&] { open = true; };
    client->OnMessage = [&](std::string) {
        // Counted first, because the reset destroys the client that holds this very callback, and
        // its captures with it.
        ++messages;
        client.reset();
    };
    client->OnClose = [&](int, std::string) { ADD_FAILURE() << "close after destruction"; };
    client->Connect(server.Url());
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The pointer is tested before each Poll, since a callback run by Poll may have reset it.
    while (client && !(open && server.Opened() == 1) && std::chrono::steady_clock::now() < deadline)
        client->Poll();
    ASSERT_TRUE(open);

    // Twenty messages are sent but only one may be delivered: the first callback destroys the
    // client, and Poll must stop there.
    server.Broadcast("m", 20);
    while (client && std::chrono::steady_clock::now() < deadline) client->Poll();
    EXPECT_FALSE(client);
    EXPECT_EQ(messages, 1);
}

}  // namespace
}  // namespace brindle
