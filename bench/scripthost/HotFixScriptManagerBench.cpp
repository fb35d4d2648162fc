// The host's own costs: a CallMethod round trip for the per-frame "Update" and
// for a one-string call, and the time from starting the load task to the
// entry class's "Start" for a published assembly of about a megabyte with its
// symbols (each load in a fresh process: Mono keeps one assembly per name).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "crypto/AESByte.h"
#include "hotfix/ContentCheck.h"
#include "hotfix/UtilsHash.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemClock.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"
#include "scripthost/HotFixScriptManager.h"
#include "scripthost/ScriptAssembly.h"

namespace {

using namespace brindle;

constexpr const char* kMain = HotFixScriptManager::MainClass;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A persistent data directory holding the scrambled assembly, its symbols and
// the live manifest, as the updater leaves them; made once per process.
const std::filesystem::path& PublishedDir() {
    static const std::filesystem::path dir = [] {
        JsonObject settings;
        settings["orNums"] = JsonArray{0xF0, 0x0F, 0xA5};
        settings["addNums"] = JsonArray{0xFF, 0x01, 0x80, 0x7E, 0x31};
        AESByte::Install(Settings(settings));
        Settings::SetCurrent(Settings(std::move(settings)));
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brindle-bench-XXXXXX").string();
        const std::filesystem::path made = mkdtemp(pattern.data());
        JsonObject manifest;
        for (const auto& [key, source] : {std::pair{HotFixScriptManager::AssemblyKey, ""},
                                          std::pair{HotFixScriptManager::SymbolKey, ".mdb"}}) {
            std::vector<std::uint8_t> bytes =
                ReadFile(std::string(BRINDLE_BENCH_ASSEMBLY) + source);
            AESByte::Instance().Encrypt(bytes);
            manifest[key] = UtilsHash::Get(std::span<const std::uint8_t>(bytes));
            WriteFile(made / "HotFix" / key, bytes);
        }
        const std::string text = Json::Serialize(JsonValue(manifest));
        WriteFile(made / "HotFix" / "manifest.txt", {text.begin(), text.end()});
        std::atexit([] { std::filesystem::remove_all(PublishedDir()); });
        return made;
    }();
    return dir;
}

// An engine on the system clock whose persistent data is the published directory.
Engine& MakeEngine() {
    static Engine* engine = [] {
        auto* made = new Engine(std::make_unique<SystemClock>());
        made->App().persistentDataPath = PublishedDir();
        made->App().targetFrameRate = 30;
        return made;
    }();
    return *engine;
}

// Runs the load task; answers the seconds from its start to "Start".
double LoadToStart() {
    Engine& engine = MakeEngine();
    HotFixScriptManager& host = HotFixScriptManager::Instance();
    host.Connect({[] { return true; }, {},
                  [check = ContentCheck(PublishedDir() / "HotFix")](const std::string& key,
                                                                    std::span<const std::uint8_t> bytes) {
                      return check.Mismatch(key, bytes);
                  },
                  {}});
    SceneNode* launch = engine.CreateNode("GameLaunch");
    const auto begin = std::chrono::steady_clock::now();
    launch->StartTask(host.LoadHotFixAssembly());
    engine.RunUntil([&] { return host.IsMainStart(); }, 30.0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return host.IsMainStart() && host.Assembly() && host.SymbolStream() ? elapsed.count() : -1;
}

void BM_LoadToStart(benchmark::State& state) {
    PublishedDir();
    state.counters["assembly_bytes"] =
        static_cast<double>(std::filesystem::file_size(BRINDLE_BENCH_ASSEMBLY));
    state.counters["symbol_bytes"] = static_cast<double>(
        std::filesystem::file_size(std::string(BRINDLE_BENCH_ASSEMBLY) + ".mdb"));
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            const double seconds = LoadToStart();
            _exit(write(channel[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
        }
        double seconds = -1;
        const bool read_ok = read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
        close(channel[0]);
        close(channel[1]);
        waitpid(child, nullptr, 0);
        if (!read_ok || seconds < 0) {
            state.SkipWithError("the load did not reach Start with symbols");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
// Before the in-process benchmarks: the forked children must not inherit a running Mono.
BENCHMARK(BM_LoadToStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

HotFixScriptManager& Started() {
    static HotFixScriptManager& host = []() -> HotFixScriptManager& {
        LoadToStart();
        return HotFixScriptManager::Instance();
    }();
    return host;
}

void BM_CallMethodUpdate(benchmark::State& state) {
    HotFixScriptManager& host = Started();
    ScriptAssembly* assembly = host.Assembly();
    const int before = std::get<int32_t>(*assembly->Invoke(kMain, "Frames"));
    for (auto _ : state) {
        host.Update();
    }
    const int after = std::get<int32_t>(*assembly->Invoke(kMain, "Frames"));
    if (after - before != static_cast<int>(state.iterations())) {
        state.SkipWithError("Update did not reach the script once per call");
    }
}
BENCHMARK(BM_CallMethodUpdate);

// A server response's round trip as the connection makes it.
void BM_CallMethodOneString(benchmark::State& state) {
    HotFixScriptManager& host = Started();
    const std::string text =
        R"({"module":"setting","action":"save","ret":0,"msg":"","data":{"music":1,"sound":0}})";
    for (auto _ : state) {
        host.Recieve(text);
    }
}
BENCHMARK(BM_CallMethodOneString);

}  // namespace

BENCHMARK_MAIN();
