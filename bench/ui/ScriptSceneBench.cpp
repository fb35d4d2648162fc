// Scene work from script code through the shell's bindings: a frame in which
// the script sets 200 texts (goal: under 1 ms of script and binding time), and
// Instantiate of a 50-object template from the built-in resources (goal:
// under 1 ms; the copy is destroyed between iterations, outside the timing).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestEngine.h"
#include "app/ShellBindings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptDomain.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {
namespace {

// Times two kinds of script call that work on the scene: setting many texts and instantiating a
// template. Scene writes the generated panel to a temporary directory, makes that the template
// loader's built-in directory, creates the canvas and loads the script assembly, all before a
// timed loop starts. Both benchmarks check an answer from the script, so that a call without
// effect is not taken for a fast one.
constexpr const char* kBench = "HotFix_Project.SceneBench";

ScriptAssembly& Assembly() {
    static ScriptAssembly& assembly = []() -> ScriptAssembly& {
        ShellBindings::Register();
        ScriptApiAssembly::Get();
        std::ifstream file(BRINDLE_BENCH_SCENE_ASSEMBLY, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
        return ScriptDomain::Instance().Load("HotFix_Scene.dll", {begin, bytes.size()});
    }();
    return assembly;
}

// A panel of 50 objects: a root, 7 rows of an image, a text and 5 badges.
std::string FiftyObjects() {
    // The objects add up to 1 + 7 x (1 + 1 + 5) = 50; a change to either loop must keep that sum,
    // which the template's name states.
    std::string rows;
    for (int row = 0; row < 7; ++row) {
        std::string badges;
        for (int badge = 0; badge < 5; ++badge) {
            // The comma goes before each badge but the first, as JSON allows none after the last.
            // The raw string stops inside the name so that the number can follow, giving "Badge3"
            // for badge 3.
            badges += std::string(badge ? "," : "") + R"({"name":"Badge)" + std::to_string(badge) +
                      R"(","rect":{"sizeDelta":[40,40]},"components":[{"type":"Image","color":"#FFCC00"}]})";
        }
        // The label's entry ends in a comma, so at least one badge has to follow it for the JSON
        // to be valid.
        rows += std::string(row ? "," : "") + R"({"name":"Row)" + std::to_string(row) +
                R"(","rect":{"sizeDelta":[900,100]},"components":[{"type":"Image"}],"children":[
                {"name":"Label","components":[{"type":"Text","text":"row","fontSize":40}]},)" + badges + "]}";
    }
    return R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"fiftypanel":
      {"name":"Panel","rect":{"sizeDelta":[1000,1600]},"components":[{"type":"ChildTools"}],"children":[)" +
           rows + "]}}}";
}

struct Scene {
    Scene() {
        std::filesystem::create_directories(templates.Path() / "bench");
        std::ofstream(templates.Path() / "bench" / "fiftypanel.json") << FiftyObjects();
        UiTemplateLoader::SetBuiltInDirectory(templates.Path());
        Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        Assembly();
    }
    // The loader's directory setting outlives this object, so it is cleared before templates is
    // destroyed.
    ~Scene() { UiTemplateLoader::SetBuiltInDirectory({}); }

    test::TempDir templates;
    test::TestEngine t;
};

void ScriptSets200Texts(benchmark::State& state) {
    Scene scene;
    Assembly().Invoke(kBench, "BuildTexts", {{ScriptValue(200)}});
    for (auto _ : state) {
        Assembly().Invoke(kBench, "SetTexts", {});
    }
    // Index 199 is the last of the 200 texts. Searching backwards from position 0 can match only
    // at the start, which makes this a prefix test.
    const auto last = Assembly().Invoke(kBench, "TextAt", {{ScriptValue(199)}});
    if (!last || std::get<std::string>(*last).rfind("score ", 0) != 0) state.SkipWithError("the texts were not set");
}
BENCHMARK(ScriptSets200Texts)->Unit(benchmark::kMicrosecond);

void ScriptInstantiates50Objects(benchmark::State& state) {
    Scene scene;
    const std::vector<ScriptValue> path{ScriptValue(std::string("Bench/FiftyPanel"))};
    for (auto _ : state) {
        const auto made = Assembly().Invoke(kBench, "InstantiateAndDestroy", path);
        // The frame below carries out the destruction the script asked for. Without it the copies
        // would pile up, 50 objects an iteration; the clock is stopped so that its cost stays out
        // of the result.
        state.PauseTiming();
        if (!made || std::get<int32_t>(*made) != 1) state.SkipWithError("the template was not built");
        scene.t.engine().RunFrame();  // the queued destruction
        state.ResumeTiming();
    }
}
BENCHMARK(ScriptInstantiates50Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
