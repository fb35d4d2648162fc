// One frame of the engine with a large, mostly idle workload: the timer
// manager's per-frame check over 1,000 live timers, and the scheduler with
// 10,000 tasks waiting (and, for contrast, 10,000 tasks resumed every frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "assets/TimerManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ManualClock.h"

namespace brindle {
namespace {

struct BenchEngine {
    ManualClock* clock;
    std::unique_ptr<Engine> engine;
    BenchEngine() {
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        engine = std::make_unique<Engine>(std::move(owned));
    }
    void Frame() {
        clock->Advance(1.0 / 30);
        engine->RunFrame();
    }
};

void BM_TimerManagerFrame1000Timers(benchmark::State& state) {
    BenchEngine b;
    auto* timers = b.engine->CreateNode("TimerManager")->AddComponent<TimerManager>();
    int fired = 0;
    for (int i = 0; i < 1000; ++i) {
        // Endless 1..10 s timers: a few tick in any frame, most only compare.
        timers->Add(-1, [&fired](int) { ++fired; }, 1 + i % 10, true);
    }
    for (auto _ : state) b.Frame();
    benchmark::DoNotOptimize(fired);
    state.counters["timers"] = 1000;
}
BENCHMARK(BM_TimerManagerFrame1000Timers);

FrameTask LongWait() {
    while (true) co_await WaitSeconds{1e9};
}

FrameTask EveryFrame(long& counter) {
    while (true) {
        ++counter;
        co_await NextFrame{};
    }
}

void BM_Frame10000WaitingTasks(benchmark::State& state) {
    BenchEngine b;
    SceneNode* node = b.engine->CreateNode("Tasks");
    for (int i = 0; i < 10000; ++i) node->StartTask(LongWait());
    for (auto _ : state) b.Frame();
}
BENCHMARK(BM_Frame10000WaitingTasks);

void BM_Frame10000TasksResumedEveryFrame(benchmark::State& state) {
    BenchEngine b;
    SceneNode* node = b.engine->CreateNode("Tasks");
    long counter = 0;
    for (int i = 0; i < 10000; ++i) node->StartTask(EveryFrame(counter));
    for (auto _ : state) b.Frame();
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Frame10000TasksResumedEveryFrame);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
