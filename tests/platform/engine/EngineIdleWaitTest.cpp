// The idle wait between frames against real loopback servers: a web request
// kept in flight by the dev server and a WebSocket echo server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "DevServerProcess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineService.h"
#include "platform/engine/SystemClock.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/WebRequest.h"
#include "platform/ws/WebSocketClient.h"
#include "server/TestWsServer.h"

namespace brindle {
namespace {

// Delivers the client's events whenever the engine pumps its services, so a
// test sees when within a frame or wait the socket data was handled.
class EventPump final : public EngineService {
public:
    explicit EventPump(WebSocketClient& client) : client_(client) {}
    void Pump() override { client_.Poll(); }
    bool HasActivity() const override { return false; }

private:
    WebSocketClient& client_;
};

TEST(EngineIdleWaitTest, SocketMessageIsHandledInTheWaitWhileAWebRequestIsInFlight) {
    test::DevServerProcess web;
    web.WriteFile("slow.txt", "late");
    web.AddFault("/slow.txt:delay=5000");
    test::TestWsServer ws;

    Engine engine{std::make_unique<SystemClock>()};
    // At one frame a second curl's own timers end the wait within the frame
    // and would hide a socket left out of it.
    constexpr double kFrameSeconds = 0.5;
    engine.App().targetFrameRate = 2;
    auto* backend = static_cast<CurlWebBackend*>(engine.AddService(std::make_unique<CurlWebBackend>()));
    WebSocketClient client;
    engine.AddService(std::make_unique<EventPump>(client));
    bool open = false;
    std::optional<double> handledAt;
    client.OnOpen = [&] { open = true; };
    client.OnMessage = [&](const std::string&) { handledAt = engine.GetClock().RealSeconds(); };

    auto request = WebRequest::Get(web.HttpUrl("/slow.txt"));
    backend->Start(request);
    ASSERT_TRUE(client.Connect(ws.Url()));
    ASSERT_TRUE(engine.RunUntil([&] { return open && ws.Opened() == 1; }, 10.0));

    // The frame is due kFrameSeconds after its start, which is no earlier than this.
    const double due = engine.GetClock().RealSeconds() + kFrameSeconds;
    engine.RunFrame();
    ws.Broadcast("turn");
    engine.Idle([&] { return handledAt.has_value(); });

    ASSERT_FALSE(request->IsDone()) << "the request must still be in flight during the wait";
    ASSERT_TRUE(handledAt.has_value()) << "not handled within the frame";
    // Left out of the wait, the message is handled only once the wait ends,
    // when the frame is due; waited on, as it arrives, however late a loaded
    // machine delivers it within the frame.
    EXPECT_LT(*handledAt, due) << "handled " << *handledAt - (due - kFrameSeconds) << " s into the frame";
    backend->Abort(*request);
}

// The wait ends early once the caller's condition holds after handling what
// arrived (a run that stops at the script's start stops as it happens).
TEST(EngineIdleWaitTest, AWaitWithAStopConditionEndsOnceItHoldsAfterAnArrival) {
    test::TestWsServer ws;
    Engine engine{std::make_unique<SystemClock>()};
    constexpr double kFrameSeconds = 1.0;
    engine.App().targetFrameRate = 1;
    WebSocketClient client;
    bool open = false;
    int messages = 0;
    client.OnOpen = [&] { open = true; };
    client.OnMessage = [&](const std::string&) { ++messages; };
    ASSERT_TRUE(client.Connect(ws.Url()));
    ASSERT_TRUE(engine.RunUntil([&] { return open && ws.Opened() == 1; }, 10.0));

    const double due = engine.GetClock().RealSeconds() + kFrameSeconds;
    engine.RunFrame();
    ws.Broadcast("turn");
    int asked = 0;
    engine.Idle([&] {
        ++asked;
        return messages == 1;
    });

    EXPECT_EQ(messages, 1);
    EXPECT_GE(asked, 1);
    // Ignoring the condition, the wait would last until the frame is due.
    const double ended = engine.GetClock().RealSeconds();
    EXPECT_LT(ended, due) << "waited until " << ended - (due - kFrameSeconds) << " s into the frame";
}

}  // namespace
}  // namespace brindle
