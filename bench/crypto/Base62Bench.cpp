// Base62 encode and decode beside GMP's own base-62 conversions of the same
// number, in one run: the codec's overhead (validation, leading zeros, copies)
// should stay within 1.5x of the bare conversion.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/Base62.h"

namespace {

// The fixed seed gives the same bytes for the same length in each call, so the codec and GMP work
// on identical input. The length must be at least 1, because the first byte is written.
std::vector<std::uint8_t> RandomBytes(std::size_t length) {
    std::mt19937 random(62);
    std::vector<std::uint8_t> bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] |= 1;  // no leading zero: both sides convert the same number
    return bytes;
}

std::size_t Length(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void BM_Base62Encode(benchmark::State& state) {
    const auto bytes = RandomBytes(Length(state));
    for (auto _ : state) benchmark::DoNotOptimize(brindle::Base62::Encode(bytes));
    // The rate counts the raw bytes, not the base-62 characters. The other three cases do the
    // same, which makes the four rates comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_GmpGetStr(benchmark::State& state) {
    const auto bytes = RandomBytes(Length(state));
    mpz_t number;
    mpz_init(number);
    // Reads the bytes as one number with the most significant byte first, so {1, 2} becomes 258.
    // It happens before the loop, which leaves only the conversion to text in the timing.
    mpz_import(number, bytes.size(), 1, 1, 0, 0, bytes.data());
    // GMP asks for two characters beyond the digits, for a sign and the terminating zero.
    // Allocating the text once keeps this out of the timed loop.
    std::string text(mpz_sizeinbase(number, 62) + 2, '\0');
    for (auto _ : state) {
        mpz_get_str(text.data(), 62, number);
        benchmark::DoNotOptimize(text.data());
    }
    mpz_clear(number);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Base62Decode(benchmark::State& state) {
    const auto bytes = RandomBytes(Length(state));
    const std::string text = brindle::Base62::Encode(bytes);
    for (auto _ : state) benchmark::DoNotOptimize(brindle::Base62::Decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_GmpSetStr(benchmark::State& state) {
    const auto bytes = RandomBytes(Length(state));
    // For base 62 GMP reads 0-9, then A-Z, then a-z as the digits, so this comparison relies on
    // Encode writing that alphabet.
    const std::string text = brindle::Base62::Encode(bytes);
    mpz_t number;
    mpz_init(number);
    for (auto _ : state) {
        mpz_set_str(number, text.c_str(), 62);
        benchmark::DoNotOptimize(number);
    }
    mpz_clear(number);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// 65,536 and 1,048,576 bytes; two sizes show whether the codec's overhead changes with the length.
constexpr std::int64_t k64K = 64 << 10;
constexpr std::int64_t k1M = 1 << 20;
// At least two seconds for each case give the slow conversions of the larger input more rounds to
// average over.
BENCHMARK(BM_Base62Encode)->Arg(k64K)->Arg(k1M)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GmpGetStr)->Arg(k64K)->Arg(k1M)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Base62Decode)->Arg(k64K)->Arg(k1M)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GmpSetStr)->Arg(k64K)->Arg(k1M)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
