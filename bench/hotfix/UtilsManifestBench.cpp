/*
 * Times the comparison of two large manifests that lie on disk. The first run builds both as JSON
 * objects with hashes derived from the entry numbers and writes them into a temporary directory.
 * Each timed round then passes only the two paths and the names to leave out, so no parsed data is
 * carried over from here. The number of differences found is reported beside the time, which shows
 * that the rounds did real work.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "TempDir.h"
#include "hotfix/UtilsFile.h"
#include "hotfix/UtilsHash.h"
#include "hotfix/UtilsManifest.h"
#include "platform/json/Json.h"

namespace {

constexpr int kEntries = 100000;

// The full number keeps the keys unique while the folders repeat: 1234 gives group234 and
// bundle_1234.
std::string Key(int i) { return "AssetBundles/group" + std::to_string(i % 250) + "/bundle_" + std::to_string(i) + ".ab"; }

// Live and server manifests of 100,000 files each: the server drops 1%,
// changes 1% and adds 1%, the rest is equal.
struct Manifests {
    // Must stay ahead of the two paths, which are initialised from it in declaration order.
    brindle::test::TempDir dir;
    std::filesystem::path from = dir / "HotFix/manifest.txt";
    std::filesystem::path to = dir / "HotFixTemp/manifest.txt";

    Manifests() {
        brindle::JsonObject live;
        brindle::JsonObject server;
        live.reserve(kEntries);
        server.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const std::string hash = brindle::UtilsHash::Get(std::to_string(i));
            live[Key(i)] = hash;
            // Entries 1, 101, 201 and so on exist only in the live manifest; 2, 102, 202 and so on
            // get another hash below.
            if (i % 100 == 1) continue;
            server[Key(i)] = i % 100 == 2 ? brindle::UtilsHash::Get("v2" + std::to_string(i)) : hash;
        }
        // The server stands at 99,000 entries here, so numbers 100,000 to 100,999 fill it up again
        // with keys the live manifest lacks.
        for (int i = kEntries; server.size() < static_cast<std::size_t>(kEntries); ++i) {
            server[Key(i)] = brindle::UtilsHash::Get(std::to_string(i));
        }
        brindle::UtilsFile::CreateFile(from, brindle::Json::Serialize(live));
        brindle::UtilsFile::CreateFile(to, brindle::Json::Serialize(server));
    }
};

// Reading and parsing both files is part of the operation, as the updater calls it.
void BM_ManifestManifestDifferences100k(benchmark::State& state) {
    // The library may call this function several times to settle the number of rounds; being
    // static, the files are written only once.
    static Manifests manifests;
    const brindle::UtilsManifest::PathSet without = {"manifest.txt", "filesize.txt"};
    std::size_t found = 0;
    for (auto _ : state) {
        auto diffs = brindle::UtilsManifest::ManifestManifestDifferences(manifests.from, manifests.to, without);
        // Only the size is kept, so each round's result is freed before the next begins.
        found = diffs.size();
        benchmark::DoNotOptimize(diffs);
    }
    state.counters["differences"] = static_cast<double>(found);
}
BENCHMARK(BM_ManifestManifestDifferences100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
