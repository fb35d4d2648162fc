// One fixed step of the trigger world: 500 box colliders, 450 resting in a
// grid (word panels on a board) and 50 (letters) sliding across it, every
// object with a listener counting its reports. Goal: under 0.5 ms a step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ManualClock.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/TriggerListener2D.h"

namespace brindle {
namespace {

class Counter : public Component, public TriggerListener2D {
public:
    explicit Counter(long& reports) : reports_(reports) {}
    void OnTriggerEnter2D(Collider2D&) override { ++reports_; }
    void OnTriggerStay2D(Collider2D&) override { ++reports_; }
    void OnTriggerExit2D(Collider2D&) override { ++reports_; }

private:
    long& reports_;
};

void BM_TriggerStep500Colliders50Moving(benchmark::State& state) {
    Engine engine(std::make_unique<ManualClock>());
    long reports = 0;
    auto make = [&](float x, float y) {
        SceneNode* node = engine.CreateNode("Collider");
        node->GetTransform().position = {x, y, 0};
        node->AddComponent<Counter>(reports);
        node->AddComponent<BoxCollider2D>(Vec2{90, 90});
        return node;
    };
    // 18 x 25 panels, 100 units apart.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 18; ++column) make(column * 100.0f, row * 100.0f);
    }
    std::vector<SceneNode*> letters;
    for (int i = 0; i < 50; ++i) letters.push_back(make(0, (i % 25) * 100.0f + 50));
    PhysicsWorld2D& world = PhysicsWorld2D::Ensure(engine);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // Back and forth over the board, 7 units a step, each at its own phase.
            int phase = (step * 7 + static_cast<int>(i) * 37) % 3600;
            letters[i]->GetTransform().position.x = static_cast<float>(phase < 1800 ? phase : 3600 - phase);
        }
        world.Step();
    }
    benchmark::DoNotOptimize(reports);
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["touching"] = static_cast<double>(world.TouchingCount());
}
BENCHMARK(BM_TriggerStep500Colliders50Moving)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
