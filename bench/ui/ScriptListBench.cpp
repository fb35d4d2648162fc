// The list view filled by script code: one scroll step of one row, and a jump
// of 1,000 rows, on a 100,000-row list with 25 item objects whose fill is a
// script method (through the shell's bindings, the catalogue's converter and
// a label set from script code).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TempDir.h"
#include "TestEngine.h"
#include "app/ShellBindings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptDomain.h"
#include "ui/LoopScrollView.h"
#include "ui/UiTemplateLoader.h"

namespace brindle {
namespace {

// Times list scrolling when a script method fills the rows. ScriptList writes a row template to a
// temporary directory, points the template loader at it, builds the scroll view and has the
// script's Build finish the list. From there ScrollToRow causes the fills and Fills reads the
// script's own count of them, with no frame run in between. The template directory is a static
// setting, so only one ScriptList should live at a time.
constexpr float kRowStep = 110;
constexpr const char* kBench = "HotFix_Project.ListBench";
constexpr const char* kRow = R"({"format":"brindle-ui-bundle","version":1,"sprites":{},"objects":{"benchrow":
  {"name":"Row","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,100]},
   "components":[{"type":"Image"}],"children":[{"name":"Label","components":[{"type":"Text"}]}]}}})";

// The bindings and the API assembly come first, so that they are in place when the script assembly
// loads. The static makes this happen once per process, however often a benchmark is repeated.
ScriptAssembly& Assembly() {
    static ScriptAssembly& assembly = []() -> ScriptAssembly& {
        ShellBindings::Register();
        ScriptApiAssembly::Get();
        std::ifstream file(BRINDLE_BENCH_ASSEMBLY, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
        return ScriptDomain::Instance().Load("HotFix_Project.dll", {begin, bytes.size()});
    }();
    return assembly;
}

struct ScriptList {
    ScriptList() {
        std::filesystem::create_directories(templates.Path() / "bench");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the loader is pointed at it.
        std::ofstream(templates.Path() / "bench" / "benchrow.json") << kRow;
        UiTemplateLoader::SetBuiltInDirectory(templates.Path());
        SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        SceneNode* root = t.engine().CreateNode("BenchList", canvas);
        SceneNode* content = t.engine().CreateNode("Content", root);
        content->EnsureRect();
        scroll = root->AddComponent<ScrollRect>();
        scroll->content = content;
        root->AddComponent<LoopScrollView>();
        // The script gets the node by name, so the first argument must match the name passed to
        // CreateNode above.
        Assembly().Invoke(kBench, "Build", {{ScriptValue(std::string("BenchList")),
                                             ScriptValue(std::string("Bench/BenchRow")), ScriptValue(100000)}});
    }
    // Runs before the members are destroyed, so the loader has let go of the directory when its
    // TempDir goes.
    ~ScriptList() { UiTemplateLoader::SetBuiltInDirectory({}); }

    void ScrollToRow(int row) { scroll->SetContentPosition({0, static_cast<float>(row) * kRowStep + 1}); }
    int Fills() { return std::get<int32_t>(*Assembly().Invoke(kBench, "Fills", {})); }

    test::TempDir templates;
    test::TestEngine t;
    ScrollRect* scroll = nullptr;
};

void ScriptFillStepOfOneRow(benchmark::State& state) {
    ScriptList list;
    list.ScrollToRow(40000);
    const int before = list.Fills();
    int row = 40000;
    for (auto _ : state) {
        row = row == 40000 ? 40001 : 40000;
        list.ScrollToRow(row);
    }
    // A step between 40000 and 40001 brings one row into view, so 500 iterations must add 500
    // fills. More would mean that rows still in view were filled again.
    if (list.Fills() - before != static_cast<int>(state.iterations())) state.SkipWithError("not one fill per step");
}
BENCHMARK(ScriptFillStepOfOneRow)->Unit(benchmark::kMicrosecond);

void ScriptFillJumpOf1000Rows(benchmark::State& state) {
    ScriptList list;
    bool far = false;
    for (auto _ : state) {
        far = !far;
        // With 25 items, the rows shown from 40000 and from 41000 do not overlap, so no filled row
        // can be kept across a jump.
        list.ScrollToRow(far ? 41000 : 40000);
    }
}
BENCHMARK(ScriptFillJumpOf1000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
