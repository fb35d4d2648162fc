// One frame of 100 animated objects: each plays a looping clip of four
// keyframed curves (position x and y, rotation, alpha) with an event per pass,
// and a parameter set every frame. Goal: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ManualClock.h"
#include "platform/ui/Image.h"

namespace brindle {
namespace {

class EventCounter : public Component {
public:
    // Every component gets a reference to the same counter, so the benchmark sees one total for
    // all its objects. Any message counts, whatever its name or argument.
    explicit EventCounter(long& events) : events_(events) {}
    bool ReceiveMessage(std::string_view, std::string_view) override {
        ++events_;
        return true;
    }

private:
    long& events_;
};

std::shared_ptr<const AnimatorController> Controller() {
    using Interpolation = AnimationCurve::Interpolation;
    using Property = AnimationClip::Property;
    AnimationClip clip;
    clip.length = 1;
    clip.loop = true;
    // Each key is a time and a value. Position and alpha end on the value they start from and the
    // rotation ends on a full turn, so the picture does not jump when the clip loops.
    clip.tracks = {
        {"", Property::PositionX, AnimationCurve({{0, 0}, {0.5f, 100}, {1, 0}}, Interpolation::Smooth)},
        {"", Property::PositionY, AnimationCurve({{0, 0}, {0.25f, 40}, {0.75f, -40}, {1, 0}}, Interpolation::Linear)},
        {"", Property::RotationZ, AnimationCurve({{0, 0}, {1, 360}}, Interpolation::Linear)},
        {"", Property::ColorA, AnimationCurve({{0, 1}, {0.5f, 0.3f}, {1, 1}}, Interpolation::Linear)},
    };
    clip.events = {{0.5f, "OnEvent", ""}};
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"speed", AnimatorController::ParameterType::Float, 0}};
    controller->states = {{"Pulse", clip, 1}, {"Still", {}, 1}};
    // The condition asks for a value below -1, but the benchmark sets only 0 to 6. It never holds,
    // so the objects stay in the looping clip.
    controller->transitions = {{0, 1, {{0, AnimatorController::Mode::Less, -1}}, std::nullopt}};
    return controller;
}

void BM_Frame100AnimatedObjects(benchmark::State& state) {
    auto owned = std::make_unique<ManualClock>();
    // The raw pointer has to be taken before the move, because the engine then owns the clock. It
    // is good only while the engine lives.
    ManualClock* clock = owned.get();
    Engine engine(std::move(owned));
    long events = 0;
    auto controller = Controller();
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        SceneNode* node = engine.CreateNode("Animated" + std::to_string(i));
        node->AddComponent<Image>();
        node->AddComponent<EventCounter>(events);
        animators.push_back(node->AddComponent<Animator>(controller));
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The value runs through 0 to 6 and differs from the previous frame's each time: frame 6
        // sets 6, frame 7 sets 0.
        for (Animator* animator : animators) animator->SetFloat("speed", static_cast<float>(frame % 7));
        // Stepping the clock by hand makes the animated time independent of the machine's speed:
        // 30 frames advance one second, the length of the clip.
        clock->Advance(1.0 / 30);
        engine.RunFrame();
    }
    benchmark::DoNotOptimize(events);
    state.counters["objects"] = 100;
}
BENCHMARK(BM_Frame100AnimatedObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
