#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

// Persisting a resend queue of 1,000 requests: one ~200 KB text and a Save.
// The two texts differ in length and in every byte, as a queue that gained or
// lost an entry does; SQLite rewrites only the pages that change, so a
// one-byte edit of the same text would measure far less than a real save.
// With range(0) = 1 each Save is also waited for: a durable commit per Save;
// with 0 only the caller's share is timed (writing the Save to the save log
// and handing it over), the writer thread committing what has piled up
// meanwhile.
void BM_SetString200KBAndSave(benchmark::State& state) {
    const bool waits = state.range(0) != 0;
    test::TempDir dir;
    PrefsStore store(dir / "prefs.db");
    const std::string queues[2] = {std::string(200 * 1024, 'a'),
                                   std::string(200 * 1024 - 200, 'b')};
    std::size_t turn = 0;
    for (auto _ : state) {
        store.SetString("toBeSendMsgsKey", queues[turn ^= 1]);
        store.Save();
        if (waits) store.WaitForSaved();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(queues[0].size()));
}
BENCHMARK(BM_SetString200KBAndSave)
    ->ArgName("waits")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// A burst of small writes shares one transaction and one sync; range(0) as above.
void BM_Set1000IntsAndSave(benchmark::State& state) {
    const bool waits = state.range(0) != 0;
    test::TempDir dir;
    PrefsStore store(dir / "prefs.db");
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("SoundVolume" + std::to_string(i));
    std::int32_t value = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) store.SetInt(key, ++value);
        store.Save();
        if (waits) store.WaitForSaved();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Set1000IntsAndSave)->ArgName("waits")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
