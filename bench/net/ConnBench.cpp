// The connection manager's hot paths on a scripted socket: incoming frames
// parsed and dispatched, and Send and completion with a long queue (the whole
// queue is written to the key-value store on every add and completion),
// beside a bare write() of the same text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "FakeConnSocket.h"
#include "SceneTimers.h"
#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "net/ConnManager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle::test {
namespace {

const std::string kRequest = R"({"module":"setting","action":"save","music":0.5,"sound":1,"lang":"en"})";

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

    void Queue(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) conn->Send(kRequest);
    }
    // The completion of the oldest request not completed yet, delivered by the next Poll.
    void PushCompletion() {
        server.socket->Push(R"({"seqfinish":)" + std::to_string(oldest++) + "}");
    }

    TestEngine t;
    FakeServer server;
    ConnManager* conn = nullptr;
    std::int64_t dispatched = 0;
    int oldest = 1;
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

// The save log's size and the stored queue text's, as counters.
void CountBytes(benchmark::State& state, BenchConn& bench) {
    const std::filesystem::path log = bench.t.dir().Path() / "prefs.sqlite-saves";
    std::error_code ignored;
    const auto queueBytes = bench.t.engine().Prefs().GetString("toBeSendMsgsKey").size();
    state.counters["queueBytes"] = static_cast<double>(queueBytes);
    state.counters["logPerQueue"] =
        static_cast<double>(std::filesystem::file_size(log, ignored)) / static_cast<double>(std::max<std::size_t>(queueBytes, 1));
}

// One Send with state.range(0) requests already queued; the oldest is then
// completed (untimed) so the queue stays at that length.
void BM_SendWithQueued(benchmark::State& state) {
    BenchConn bench;
    bench.Queue(state.range(0));
    for (auto _ : state) {
        bench.conn->Send(kRequest);
        state.PauseTiming();
        bench.PushCompletion();
        bench.t.engine().RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["queued"] = static_cast<double>(bench.conn->ToBeSendMsgs().size());
    CountBytes(state, bench);
}
BENCHMARK(BM_SendWithQueued)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One completion (a frame that removes the oldest request) with state.range(0)
// queued; a Send (untimed) then keeps the queue at that length.
void BM_CompletionWithQueued(benchmark::State& state) {
    BenchConn bench;
    bench.Queue(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench.PushCompletion();
        state.ResumeTiming();
        bench.server.socket->Poll();
        state.PauseTiming();
        bench.conn->Send(kRequest);
        state.ResumeTiming();
    }
    CountBytes(state, bench);
}
BENCHMARK(BM_CompletionWithQueued)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a pause and a resume of the timer add to the time of the two cases
// above (one pair per Send, two per completion): nothing else is timed.
void BM_TimerPauseAndResumeAlone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimerPauseAndResumeAlone)->Unit(benchmark::kMicrosecond);

// A Send and then a completion of the oldest request, both timed, with
// state.range(0) queued before the Send: the queue stays at that length
// without pausing the timer between them (each pause and resume reads the
// clocks). Every state.range(1) of them the timer pauses for a frame, as a
// shell at frame rate gives them: the writer commits what was saved and
// the save log is emptied. Without frames (0: a burst of Saves that the
// writer never catches up with) the log is compacted instead. Compare with
// two bare writes, paused alike.
void BM_SendAndCompletionWithQueued(benchmark::State& state) {
    BenchConn bench;
    bench.Queue(state.range(0));
    std::int64_t sinceFrame = 0;
    for (auto _ : state) {
        bench.conn->Send(kRequest);
        bench.PushCompletion();
        bench.server.socket->Poll();
        if (state.range(1) > 0 && ++sinceFrame == state.range(1)) {
            sinceFrame = 0;
            state.PauseTiming();
            bench.t.engine().RunFrames(1);
            bench.t.engine().Prefs().WaitForSaved();
            state.ResumeTiming();
        }
    }
    state.counters["queued"] = static_cast<double>(bench.conn->ToBeSendMsgs().size());
    CountBytes(state, bench);
}
BENCHMARK(BM_SendAndCompletionWithQueued)
    ->ArgsProduct({{10, 1000, 10000}, {0, 8}})
    ->ArgNames({"queued", "perFrame"})
    ->Unit(benchmark::kMicrosecond);

// The floor: write() of the stored text of a queue of state.range(0)
// requests, over the same bytes of one file each time.
void BM_BareWriteOfTheQueueText(benchmark::State& state) {
    BenchConn bench;
    bench.Queue(state.range(0));
    const std::string text = bench.t.engine().Prefs().GetString("toBeSendMsgsKey");
    const std::filesystem::path file = bench.t.dir().Path() / "bare";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, text.data(), text.size(), 0));
    }
    ::close(fd);
    state.counters["queueBytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_BareWriteOfTheQueueText)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of a Send and a completion: write() of the stored text with one
// request more and then with state.range(0), as above.
void BM_BareWritesOfBothQueueTexts(benchmark::State& state) {
    BenchConn bench;
    bench.Queue(state.range(0) + 1);
    const std::string longer = bench.t.engine().Prefs().GetString("toBeSendMsgsKey");
    bench.PushCompletion();
    bench.server.socket->Poll();
    const std::string shorter = bench.t.engine().Prefs().GetString("toBeSendMsgsKey");
    const std::filesystem::path file = bench.t.dir().Path() / "bare";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::int64_t sinceFrame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, longer.data(), longer.size(), 0));
        benchmark::DoNotOptimize(::pwrite(fd, shorter.data(), shorter.size(), 0));
        if (state.range(1) > 0 && ++sinceFrame == state.range(1)) {
            sinceFrame = 0;
            state.PauseTiming();
            state.ResumeTiming();
        }
    }
    ::close(fd);
    state.counters["queueBytes"] = static_cast<double>(shorter.size());
}
BENCHMARK(BM_BareWritesOfBothQueueTexts)
    ->ArgsProduct({{10, 1000, 10000}, {0, 8}})
    ->ArgNames({"queued", "perFrame"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle::test

BENCHMARK_MAIN();
