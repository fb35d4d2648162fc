#include <gtest/gtest.h>

#include <memory>

#include "EventRecorder.h"
#include "TestCertificates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/ws/WebSocketClient.h"
#include "server/TestWsServer.h"

namespace brindle {
namespace {

using test::EventRecorder;
using test::TestCertificates;
using test::TestWsServer;

class WebSocketClientTlsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { certificates = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    static std::unique_ptr<TestCertificates> certificates;

    WebSocketClient client;
    EventRecorder events{client};
};

std::unique_ptr<TestCertificates> WebSocketClientTlsTest::certificates;

// Created under a running engine, the client's network steps run while the
// engine waits between frames: the TCP connect, the TLS round trips and the
// WebSocket handshake would otherwise take at least a frame each. The first
// frame's wait (a second long, so a loaded machine's slow handshake fits)
// ends once the connection is open.
TEST_F(WebSocketClientTlsTest, TheHandshakeRunsWhileTheEngineWaitsBetweenFrames) {
    TestWsServer server(certificates->Loopback());
    Engine engine(std::make_unique<SystemClock>());
    engine.App().targetFrameRate = 1;
    {
        WebSocketClient underEngine;
        underEngine.SetCaFile(certificates->CaFile());
        int opens = 0;
        underEngine.OnOpen = [&] { ++opens; };
        ASSERT_TRUE(underEngine.Connect(server.Url()));
        int frames = 0;
        while (opens == 0 && frames < 6) {
            engine.RunFrame();
            underEngine.Poll();  // as its owner does in its Update
            engine.Idle([&] { return opens > 0; });
            ++frames;
        }
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(frames, 1);
    }
    // The client has left the engine's services with its destruction.
    engine.RunFrames(2);
}

// Between frames the engine also hands the client's events to their
// callbacks: the open event arrives while the engine waits, without a Poll by
// the owner (which would come with its next Update), and its callback may
// destroy the client there.
TEST_F(WebSocketClientTlsTest, EventsReachTheirCallbacksWhileTheEngineWaitsBetweenFrames) {
    TestWsServer server(certificates->Loopback());
    Engine engine(std::make_unique<SystemClock>());
    engine.App().targetFrameRate = 4;
    for (bool destroyedOnOpen : {false, true}) {
        SCOPED_TRACE(destroyedOnOpen ? "destroyed by its open callback" : "kept");
        auto underEngine = std::make_unique<WebSocketClient>();
        underEngine->SetCaFile(certificates->CaFile());
        bool idle = false;
        int opens = 0;
        int opensWhileIdle = 0;
        underEngine->OnOpen = [&] {
            ++opens;
            if (idle) ++opensWhileIdle;
            if (destroyedOnOpen) underEngine.reset();
        };
        ASSERT_TRUE(underEngine->Connect(server.Url()));
        for (int frames = 0; opens == 0 && frames < 12; ++frames) {
            engine.RunFrame();
            idle = true;
            engine.Idle();
            idle = false;
        }
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(opensWhileIdle, 1);
        EXPECT_EQ(underEngine == nullptr, destroyedOnOpen);
    }
    engine.RunFrames(2);
}

TEST_F(WebSocketClientTlsTest, TrustedCaOpensAndEchoesAndReconnects) {
    TestWsServer server(certificates->Loopback());
    client.SetCaFile(certificates->CaFile());
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(client.Connect(server.Url("/vuvaroroz/api/v1/websocket")));
        ASSERT_TRUE(
            events.PollUntil([&] { return events.opens == round && server.Opened() == round; }));
        client.Send("安全连接 " + std::to_string(round));
        ASSERT_TRUE(events.PollUntil(
            [&] { return events.messages.size() == static_cast<std::size_t>(round); }));
        EXPECT_EQ(events.messages.back(), "安全连接 " + std::to_string(round));
        server.CloseAll(4000 + round, "round over");
        ASSERT_TRUE(events.PollUntil([&] { return events.closes == round; }));
        EXPECT_EQ(events.closeCode, 4000 + round);
    }
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(server.LastTarget(), "/vuvaroroz/api/v1/websocket");
}

struct RejectCase {
    const char* name;
    bool otherHostCertificate;
    bool trustTestCa;
    const char* caFile;  // overrides trustTestCa when set
    const char* errorPrefix;
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class WebSocketClientTlsReject : public WebSocketClientTlsTest,
                                 public testing::WithParamInterface<RejectCase> {};

TEST_P(WebSocketClientTlsReject, FailsWithErrorThenOneClose) {
    const RejectCase& c = GetParam();
    TestWsServer server(c.otherHostCertificate ? certificates->OtherHost()
                                               : certificates->Loopback());
    if (c.trustTestCa) client.SetCaFile(certificates->CaFile());
    if (c.caFile) client.SetCaFile(c.caFile);

    ASSERT_TRUE(client.Connect(server.Url()));
    ASSERT_TRUE(events.PollUntilClosed());
    events.Drain();
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"error", "close"}));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].rfind(c.errorPrefix, 0), 0u) << events.errors[0];
    EXPECT_EQ(events.closeCode, 1006);
    EXPECT_EQ(server.Opened(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketClientTlsReject,
    testing::Values(RejectCase{"SystemRootsDoNotTrustTestCa", false, false, nullptr,
                               "tls handshake: certificate verify failed"},
                    RejectCase{"CertificateForAnotherAddress", true, true, nullptr,
                               "tls handshake: certificate verify failed"},
                    RejectCase{"MissingCaFile", false, false, "/nonexistent/ca.pem",
                               "tls setup: "}),
    [](const testing::TestParamInfo<RejectCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
