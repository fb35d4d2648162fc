// Layout groups on a level screen of a word puzzle: 20 word panels of 6
// letter boxes in a fitted column, laid out whole (a rebuild), and an engine
// frame in which nothing changed (every group only checks its inputs).

#include <benchmark/benchmark.h>

#include "TestEngine.h"
#include "platform/ui/Canvas.h"
#include "ui/ContentSizeFitter.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {
namespace {

struct WordScreen {
    WordScreen() {
        SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
        column = t.engine().CreateNode("Words", canvas);
        column->EnsureRect().sizeDelta = {1000, 0};
        auto* words = column->AddComponent<VerticalLayoutGroup>();
        words->spacing = 10;
        words->childForceExpandHeight = false;
        column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int w = 0; w < 20; ++w) {
            SceneNode* row = t.engine().CreateNode("Word", column);
            row->EnsureRect().sizeDelta = {0, 100};
            auto* boxes = row->AddComponent<HorizontalLayoutGroup>();
            boxes->spacing = 8;
            boxes->childAlignment = TextAlignment::MiddleCenter;
            boxes->childControlWidth = boxes->childControlHeight = false;
            boxes->childForceExpandWidth = boxes->childForceExpandHeight = false;
            for (int c = 0; c < 6; ++c) t.engine().CreateNode("Box", row)->EnsureRect().sizeDelta = {90, 90};
        }
        t.engine().RunFrames(1);
    }

    test::TestEngine t;
    SceneNode* column = nullptr;
};

void RebuildOf20WordsOf6Letters(benchmark::State& state) {
    WordScreen screen;
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(*screen.column);
    benchmark::DoNotOptimize(screen.column->Rect()->sizeDelta);
}
BENCHMARK(RebuildOf20WordsOf6Letters)->Unit(benchmark::kMicrosecond);

void FrameWith21UnchangedGroups(benchmark::State& state) {
    WordScreen screen;
    for (auto _ : state) screen.t.engine().RunFrames(1);
}
BENCHMARK(FrameWith21UnchangedGroups)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
