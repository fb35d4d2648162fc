// Text frames received from a local server and delivered through Poll(), per
// second: the server pushes a batch of small JSON frames (or echoes what the
// client sent) and the client polls until the whole batch has been delivered.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/ws/WebSocketClient.h"
#include "server/TestWsServer.h"

namespace {

using brindle::WebSocketClient;
using brindle::test::TestWsServer;

const std::string kFrame =
    R"({"seq":1234,"cmd":"setting","body":{"action":"save","response":{"code":0,"codeMsg":"ok",)"
    R"("data":{"MusicVolume":0.8,"SoundOn":true}}}})";

// The constructor connects before the timed loop starts, so the handshake stays out of the
// figures. The delivered count runs on for the life of the object and is not reset between
// batches.
struct Connection {
    TestWsServer server;
    WebSocketClient client;
    std::size_t delivered = 0;

    Connection() {
        bool open = false;
        client.OnOpen = [&open] { open = true; };
        // Adds one for a message exactly as long as kFrame and nothing for another length, so a
        // lost or cut frame ends in the stall error, not in a flattering figure.
        client.OnMessage = [this](std::string text) { delivered += text.size() == kFrame.size(); };
        client.Connect(server.Url());
        PollUntil([&] { return open && server.Opened() == 1; });
    }

    template <class Done>
    void PollUntil(Done done) {
        // Each call gets its own ten seconds, so the limit covers one batch, not the whole
        // benchmark. The loop polls without sleeping, since a sleep would add to the measured
        // time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("benchmark stalled");
            client.Poll();
        }
    }
};

void BM_ReceiveServerPush(benchmark::State& state) {
    Connection connection;
    const auto batch = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // The target builds on the running count: with a batch of 100 and 200 already delivered,
        // it is 300.
        std::size_t target = connection.delivered + batch;
        connection.server.Broadcast(kFrame, static_cast<int>(batch));
        connection.PollUntil([&] { return connection.delivered >= target; });
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
    // Counts the JSON text alone, without the WebSocket framing.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch * kFrame.size()));
}
BENCHMARK(BM_ReceiveServerPush)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SendAndReceiveEcho(benchmark::State& state) {
    Connection connection;
    const auto batch = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::size_t target = connection.delivered + batch;
        // The whole batch is sent before the first poll of the iteration, so a batch of 1 times a
        // single round trip and 1000 times a queue of them.
        for (std::size_t i = 0; i < batch; ++i) connection.client.Send(kFrame);
        connection.PollUntil([&] { return connection.delivered >= target; });
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
}
BENCHMARK(BM_SendAndReceiveEcho)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
