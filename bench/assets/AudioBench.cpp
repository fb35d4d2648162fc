// The audio manager with 32 sound effects playing: PlaySoundEffect (with the
// StopSoundEffect that keeps the count at 32), the throttle's allocations,
// and the mixer's CPU time for 32 sources of 44.1 kHz stereo (dummy driver:
// the process does nothing else while the main thread sleeps).

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "TestEngine.h"
#include "assets/AudioManager.h"
#include "assets/LoadManager.h"
#include "platform/audio/AudioSource.h"

namespace {
std::atomic<long> allocations{0};
}

// Counts every allocation; the replaced delete frees what malloc gave (GCC
// takes the pair for a mismatch).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace brindle {
namespace {

using namespace std::chrono_literals;

const std::string kClip = std::string(BRINDLE_TEST_CLIPS) + "/tone1000_stereo_44100_2.0.wav";

// A manager with `playing` looping sound effects of one clip, all started
// long enough ago for the throttle to let the next one through.
struct AudioScene {
    explicit AudioScene(int playing) {
        audio->SetPlaySpace(0);
        for (int i = 0; i < playing; ++i) audio->PlaySoundEffect(kClip, true);
        for (int frame = 0; frame < 200 && playing > 0 && audio->soundEffectClips.at(kClip).state != "loaded"; ++frame) {
            test.engine().RunFrames(1);
            std::this_thread::sleep_for(5ms);
        }
        audio->SetPlaySpace(0.05f);
        std::this_thread::sleep_for(150ms);
    }

    test::TestEngine test;
    LoadManager* loader = test.engine().CreateNode("LoadManager")->AddComponent<LoadManager>();
    AudioManager* audio = test.engine().CreateNode("AudioManager")->AddComponent<AudioManager>();
};

void BM_PlaySoundEffectWith32Playing(benchmark::State& state) {
    AudioScene scene(32);
    for (auto _ : state) {
        std::string id = scene.audio->PlaySoundEffect(kClip, false);
        scene.audio->StopSoundEffect(id);
    }
    state.counters["playing"] = static_cast<double>(scene.audio->playingAudioSources.size());
}
BENCHMARK(BM_PlaySoundEffectWith32Playing)->Unit(benchmark::kMicrosecond);

void BM_ThrottleWith32Playing(benchmark::State& state) {
    AudioScene scene(32);
    AudioClipPtr clip = scene.audio->soundEffectClips.at(kClip).clip;
    scene.audio->OutPlaySpace(clip);  // the scratch list reaches its size once
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(scene.audio->OutPlaySpace(clip));
    state.counters["allocations_per_check"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThrottleWith32Playing)->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Percent of one core used by the process while the main thread sleeps.
void BM_MixingCpu(benchmark::State& state) {
    AudioScene scene(static_cast<int>(state.range(0)));
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        double cpuStart = ProcessCpuSeconds();
        auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(1s);
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["playing"] = static_cast<double>(scene.audio->playingAudioSources.size());
}
BENCHMARK(BM_MixingCpu)->Arg(0)->Arg(32)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
