// Scrambling a large buffer beside memcpy of the same buffer, in one run: the
// scrambler should reach at least half of memcpy's speed.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "crypto/AESByte.h"

namespace {

// 268,435,456 bytes, far more than common processor caches hold, so memory speed counts in all
// three cases.
constexpr std::size_t kSize = std::size_t{256} << 20;

// Built on the first call and then reused. The two arrays are static as well, so they stay valid
// however the scrambler keeps them.
const brindle::AESByte& Scrambler() {
    static constexpr std::array<std::uint8_t, 3> orNums = {90, 165, 60};
    static constexpr std::array<std::uint8_t, 5> addNums = {17, 201, 88, 7, 133};
    static const brindle::AESByte scrambler(orNums, addNums);
    return scrambler;
}

// One buffer serves all three cases and is not refilled between rounds or cases. Its contents may
// therefore differ from the initial fill later on; only the speed is measured, not the result.
std::vector<std::uint8_t>& Buffer() {
    static std::vector<std::uint8_t> buffer(kSize, 0x5A);
    return buffer;
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t>& source = Buffer();
    // Filling the target touches its pages before the loop, so the first copy is not charged for
    // mapping them.
    std::vector<std::uint8_t> target(kSize, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kSize);
        // Nothing reads the target, so without this barrier the compiler could drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Encrypt(benchmark::State& state) {
    std::vector<std::uint8_t>& bytes = Buffer();
    for (auto _ : state) {
        Scrambler().Encrypt(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Decrypt(benchmark::State& state) {
    std::vector<std::uint8_t>& bytes = Buffer();
    for (auto _ : state) {
        Scrambler().Decrypt(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// Wall time sets the rates for all three, so they stay comparable even if some work ran on another
// thread.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Encrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
