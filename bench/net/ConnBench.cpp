// The connection manager's hot paths on a scripted socket: incoming frames
// parsed and dispatched, and Send with a long queue (the whole queue is
// written to the key-value store on every add).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FakeConnSocket.h"
#include "SceneTimers.h"
#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "net/ConnManager.h"
#include "platform/log/Log.h"

namespace brindle::test {
namespace {

struct BenchConn {
    BenchConn() {
        Log::SetConsoleEnabled(false);
        ConnLinks links;
        links.socketFactory = [this](const std::string& url) { return std::make_unique<FakeConnSocket>(server, url); };
        links.scriptHost = {[] { return true; }, [](const std::string&, const std::string&) {},
                            [this](const std::string& text) { dispatched += static_cast<std::int64_t>(text.size() > 0); }};
        links.timers = SceneTimers();
        t.engine().CreateNode("Timers")->AddComponent<TimerManager>();
        conn = t.engine().CreateNode("Conn")->AddComponent<ConnManager>(std::move(links), 0, "");
        conn->IsDebug = false;
        conn->Init({});
        t.engine().RunFrames(1);
    }
    ~BenchConn() {
        Log::SetConsoleEnabled(true);
    }

    TestEngine t;
    FakeServer server;
    ConnManager* conn = nullptr;
    std::int64_t dispatched = 0;
};

// Responses (parse, reshape, hand to the script) mixed with completions and receipts.
void BM_ReceiveFrames(benchmark::State& state) {
    BenchConn bench;
    const std::string frames[] = {
        R"({"seq":0,"cmd":"push","body":{"action":"news","response":{"code":0,"codeMsg":"ok","data":{"id":17,"text":"hello"}}}})",
        R"({"seqfinish":0})",
        R"({"seq":0})",
    };
    constexpr int kPerFrame = 300;
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) bench.server.socket->Push(frames[i % 3]);
        bench.t.engine().RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations() * kPerFrame);
    benchmark::DoNotOptimize(bench.dispatched);
}
BENCHMARK(BM_ReceiveFrames);

// One Send with state.range(0) requests already queued; the oldest is then
// completed (untimed) so the queue stays at that length.
void BM_SendWithQueued(benchmark::State& state) {
    BenchConn bench;
    const auto queued = state.range(0);
    const std::string request = R"({"module":"setting","action":"save","music":0.5,"sound":1,"lang":"en"})";
    for (std::int64_t i = 0; i < queued; ++i) bench.conn->Send(request);
    int oldest = 1;
    for (auto _ : state) {
        bench.conn->Send(request);
        state.PauseTiming();
        bench.server.socket->Push(R"({"seqfinish":)" + std::to_string(oldest++) + "}");
        bench.t.engine().RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["queued"] = static_cast<double>(bench.conn->ToBeSendMsgs().size());
}
BENCHMARK(BM_SendWithQueued)->Arg(0)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle::test

BENCHMARK_MAIN();
