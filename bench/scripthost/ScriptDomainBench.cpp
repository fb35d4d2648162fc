// What one call into script code costs: the per-frame shape ("Update", no
// arguments) and the per-response shape ("HandleReceive", one string).

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <vector>

#include "scripthost/ScriptDomain.h"

namespace {

using brindle::ScriptAssembly;
using brindle::ScriptDomain;
using brindle::ScriptValue;

// Times calls from C++ into one script class, with no argument, one string and one number. The
// benchmarks share a single assembly, loaded on first use and kept for the process, so what the
// script counts carries over from one run to the next. Each fetches it before its loop, which
// keeps the file read and the load out of the timing.
constexpr const char* kMain = "HotFix_Project.Main";

ScriptAssembly& Assembly() {
    static ScriptAssembly& assembly = [&]() -> ScriptAssembly& {
        std::ifstream file(BRINDLE_BENCH_ASSEMBLY, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
        return ScriptDomain::Instance().Load("HotFix_Project.dll", {begin, bytes.size()});
    }();
    return assembly;
}

void BM_CallWithoutArguments(benchmark::State& state) {
    ScriptAssembly& assembly = Assembly();
    const int before = std::get<int32_t>(*assembly.Invoke(kMain, "Frames"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(assembly.Invoke(kMain, "Update"));
    }
    // Compared as a difference because the script's count outlives a run: with 700 before and 500
    // iterations, 1200 must come back. A call that did nothing would otherwise pass as a very fast
    // one.
    const int after = std::get<int32_t>(*assembly.Invoke(kMain, "Frames"));
    if (after - before != static_cast<int>(state.iterations())) {
        state.SkipWithError("Update was not called once per iteration");
    }
}
BENCHMARK(BM_CallWithoutArguments);

void BM_CallWithOneString(benchmark::State& state) {
    ScriptAssembly& assembly = Assembly();
    // Built once outside the loop, so the time leaves out making the ScriptValue.
    const std::array<ScriptValue, 1> args{ScriptValue(
        R"({"module":"setting","action":"save","ret":0,"msg":"","data":{"music":1,"sound":0}})")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(assembly.Invoke(kMain, "HandleReceive", args));
    }
}
BENCHMARK(BM_CallWithOneString);

// The managed side alone: a 1000-step loop, for scale.
void BM_CallManagedLoop(benchmark::State& state) {
    ScriptAssembly& assembly = Assembly();
    const std::array<ScriptValue, 1> args{ScriptValue(1000)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(assembly.Invoke(kMain, "Spin", args));
    }
}
BENCHMARK(BM_CallManagedLoop);

}  // namespace

BENCHMARK_MAIN();
