// What a content clip costs the main thread: decoded there by the mixer's
// loader (as every clip was), against only making the clip from samples the
// worker decoded (as WAV and Ogg Vorbis clips are now), and the worker's own
// decode beside them. The 8 s Ogg clip is as long as the demo's music.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSamples.h"

namespace brindle {
namespace {

struct Clip {
    const char* file;
    AudioType type;
};

constexpr Clip kClips[] = {{"tone523_stereo_44100_8.0.ogg", AudioType::OGGVORBIS},
                           {"tone1000_stereo_44100_2.0.wav", AudioType::WAV},
                           {"tone440_mono_22050_1.0.wav", AudioType::WAV}};

std::vector<std::uint8_t> Bytes(const Clip& clip) {
    std::ifstream in(std::filesystem::path(BRINDLE_TEST_CLIPS) / clip.file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) throw std::runtime_error(std::string("no test clip ") + clip.file);
    return bytes;
}

AudioSamples::Output Output() {
    std::optional<AudioSamples::Output> output = AudioClip::Output();
    if (!output) throw std::runtime_error("no mixer output");
    return *output;
}

void BM_MainThreadDecodesWithTheMixer(benchmark::State& state) {
    const Clip& clip = kClips[state.range(0)];
    const std::vector<std::uint8_t> bytes = Bytes(clip);
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Decode(bytes, clip.type));
    state.SetLabel(clip.file);
}
BENCHMARK(BM_MainThreadDecodesWithTheMixer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_WorkerDecodes(benchmark::State& state) {
    const Clip& clip = kClips[state.range(0)];
    const std::vector<std::uint8_t> bytes = Bytes(clip);
    const AudioSamples::Output output = Output();
    for (auto _ : state) benchmark::DoNotOptimize(AudioSamples::Decode(bytes, clip.type, output));
    state.SetLabel(clip.file);
}
BENCHMARK(BM_WorkerDecodes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The decode outside the timing: what is left on the main thread.
void BM_MainThreadMakesTheClipFromWorkerSamples(benchmark::State& state) {
    const Clip& clip = kClips[state.range(0)];
    const std::vector<std::uint8_t> bytes = Bytes(clip);
    const AudioSamples::Output output = Output();
    for (auto _ : state) {
        state.PauseTiming();
        AudioSamples samples = AudioSamples::Decode(bytes, clip.type, output);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AudioClip::FromSamples(std::move(samples)));
    }
    state.SetLabel(clip.file);
}
// A fixed count: timed for microseconds a round, it would otherwise decode for minutes.
BENCHMARK(BM_MainThreadMakesTheClipFromWorkerSamples)->DenseRange(0, 2)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
