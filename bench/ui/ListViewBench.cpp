// The recycling list view under scrolling: one scroll event that jumps
// 50,000 rows of a 100,000-row list shown with 25 item objects, and an
// ordinary step of one row.

#include <benchmark/benchmark.h>

#include "TestEngine.h"
#include "platform/log/Log.h"
#include "platform/ui/ScrollRect.h"
#include "ui/LoopScrollView.h"

namespace brindle {
namespace {

// Measures what the list view does inside the scroll call itself: no engine frame runs in the
// timed loops, so work left to a frame would not be counted. Each benchmark builds its own List
// and moves it between two positions by turns.
constexpr int kRows = 100000;
// Must equal ItemHeight plus Spacing as set in List, or ScrollToRow lands on another row.
constexpr float kRowStep = 110;  // extent 100, spacing 10

struct List {
    List() {
        SceneNode* root = t.engine().CreateNode("List");
        SceneNode* content = t.engine().CreateNode("Content", root);
        content->EnsureRect();
        scroll = root->AddComponent<ScrollRect>();
        scroll->content = content;
        auto* view = root->AddComponent<LoopScrollView>();
        view->ItemHeight = 100;
        view->Spacing = 10;
        view->Init([this](SceneNode& parent) { return t.engine().CreateNode("Item", &parent); }, kRows,
                   [this](SceneNode&, int row, const JsonValue*) { filled += row; });
    }

    // The extra unit puts the position just inside the row: row 40001 gives 4,400,111. Even the
    // list's end, 11,000,000, is below 2^24, so a float still holds single units.
    void ScrollToRow(float row) { scroll->SetContentPosition({0, row * kRowStep + 1}); }

    test::TestEngine t;
    ScrollRect* scroll = nullptr;
    long long filled = 0;
};

void JumpOf50000Rows(benchmark::State& state) {
    List list;
    bool far = false;
    for (auto _ : state) {
        far = !far;
        list.ScrollToRow(far ? 50000 : 0);
    }
    benchmark::DoNotOptimize(list.filled);
}
BENCHMARK(JumpOf50000Rows)->Unit(benchmark::kMicrosecond);

void StepOfOneRow(benchmark::State& state) {
    List list;
    list.ScrollToRow(40000);
    float row = 40000;
    for (auto _ : state) {
        // Going back and forth keeps any number of iterations inside the list; stepping on from
        // 40000 would pass the last row after 60,000.
        row = row == 40000 ? 40001 : 40000;
        list.ScrollToRow(row);
    }
    benchmark::DoNotOptimize(list.filled);
}
BENCHMARK(StepOfOneRow)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
