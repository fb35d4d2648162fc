#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "hotfix/UtilsHash.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{256} << 20;

// Deterministic, not compressible into a pattern the page cache could share.
std::string Content() {
    std::string data(kFileBytes, '\0');
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (char& byte : data) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state);
    }
    return data;
}

struct BigFile {
    brindle::test::TempDir dir;
    std::filesystem::path path = dir / "bundle.bin";
    std::string data = Content();
    BigFile() { std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size())); }
};

BigFile& Fixture() {
    static BigFile file;
    return file;
}

// The updater's verification step: SHA-1 of a staged file (warm page cache after the
// first run). Wall time: the file is read on a second thread while the first hashes.
void BM_GetHashCodeFile256MiB(benchmark::State& state) {
    const auto& path = Fixture().path;
    for (auto _ : state) benchmark::DoNotOptimize(brindle::UtilsHash::GetHashCode(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_GetHashCodeFile256MiB)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same bytes already in memory: the digest alone, without reading the file.
void BM_GetBytes256MiB(benchmark::State& state) {
    const std::string& data = Fixture().data;
    for (auto _ : state) benchmark::DoNotOptimize(brindle::UtilsHash::Get(std::string_view(data)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_GetBytes256MiB)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
