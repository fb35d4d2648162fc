/*
 * Plays a small controller on a node named Panel and checks the states, image alpha, child
 * activity, event calls and warnings that follow; a separate test evaluates single curves.
 * PanelController builds the clips, parameters and transitions, and tests change that copy before
 * handing it to Make, which sets up the node and its Animator. Frames then moves the engine's time
 * on, and Listener writes the events it receives into the fixture's list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/log/LogCapture.h"
#include "platform/ui/Image.h"

namespace brindle {
namespace {

using Interpolation = AnimationCurve::Interpolation;
using Property = AnimationClip::Property;
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::Mode;

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    struct Case {
        Interpolation interpolation;
        float time;
        float expected;
    };
    // Keys 0 -> 10 at 1 s, 10 -> 20 at 3 s, given out of order.
    const Case cases[] = {
        {Interpolation::Linear, 0.0f, 10},   {Interpolation::Linear, 2.0f, 15},
        {Interpolation::Linear, 2.5f, 17.5f}, {Interpolation::Linear, 9.0f, 20},
        {Interpolation::Constant, 2.9f, 10}, {Interpolation::Constant, 3.0f, 20},
        {Interpolation::Smooth, 1.5f, 11.5625f}, {Interpolation::Smooth, 2.0f, 15},
    };
    // Before the first key and after the last the curve holds their values, and Constant keeps 10
    // until exactly 3 s. Smooth at 1.5 s is a quarter of the way: 3 * 0.25^2 - 2 * 0.25^3 =
    // 0.15625, and 10 + 10 * 0.15625 = 11.5625.
    for (const Case& c : cases) {
        AnimationCurve curve({{3, 20}, {1, 10}}, c.interpolation);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << "at " << c.time;
    }
}

// Records the animation events the animator calls on its object.
class Listener : public Component {
public:
    explicit Listener(std::vector<std::string>& calls) : calls_(calls) {}
    bool ReceiveMessage(std::string_view method, std::string_view text) override {
        // Returning false tells the animator that nobody took the event, which it logs as a
        // warning.
        if (method == "Ignored") return false;
        calls_.push_back(std::string(method) + "(" + std::string(text) + ")");
        // Changes the state from inside the event call, while the animator is still working
        // through the events of the old one.
        if (method == "Switch") GetComponent().Play("Idle");
        return true;
    }
    // Looked up at the time of the call because Make adds the Listener before the Animator exists.
    Animator& GetComponent() { return *Node().GetComponent<Animator>(); }

private:
    std::vector<std::string>& calls_;
};

AnimationClip Fade(float from, float to, float length) {
    AnimationClip clip;
    clip.length = length;
    // The empty path means the animator's own node, where Make puts the Image; a name such as
    // "Badge" means a child.
    clip.tracks.push_back({"", Property::ColorA, AnimationCurve({{0, from}, {length, to}}, Interpolation::Linear)});
    return clip;
}

// States: Idle (loops, nothing), Show (fades in over 1 s), Hide (fades out
// over 0.5 s and then deactivates the child "Badge"), Gone.
std::shared_ptr<AnimatorController> PanelController() {
    auto controller = std::make_shared<AnimatorController>();
    // Conditions refer to parameters by their place here: 0 Hide, 1 level, 2 count, 3 open, 4
    // armed. Reordering them changes what the tests' conditions mean.
    controller->parameters = {{"Hide", Type::Trigger, 0}, {"level", Type::Float, 0},
                              {"count", Type::Int, 0},   {"open", Type::Bool, 1},
                              {"armed", Type::Bool, 0}};
    AnimationClip idle;
    idle.length = 1;
    idle.loop = true;
    AnimationClip hide = Fade(1, 0, 0.5f);
    // Constant interpolation keeps the child active until the last key at 0.5 s, with no values in
    // between.
    hide.tracks.push_back({"Badge", Property::Active, AnimationCurve({{0, 1}, {0.5f, 0}}, Interpolation::Constant)});
    hide.events = {{0.5f, "Close", ""}};
    controller->states = {{"Idle", idle, 1}, {"Show", Fade(0, 1, 1), 1}, {"Hide", hide, 1}, {"Gone", {}, 1}};
    controller->defaultState = 1;
    // States are also given by index. The first transition leads from any state to Hide on the
    // trigger. The second leaves Hide for Gone with no condition at exit time 1.0, which counts in
    // clip lengths, so it falls at 0.5 s here.
    controller->transitions = {
        {AnimatorController::kAnyState, 2, {{0, Mode::If, 0}}, std::nullopt},
        {2, 3, {}, 1.0f},
    };
    return controller;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The node, image and badge members point to the panel made last.
    Animator* Make(std::shared_ptr<const AnimatorController> controller) {
        node = t.engine().CreateNode("Panel");
        image = node->AddComponent<Image>();
        badge = t.engine().CreateNode("Badge", node);
        node->AddComponent<Listener>(calls);
        return node->AddComponent<Animator>(std::move(controller));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) t.engine().RunFrames(1);
    }

    test::TestEngine t;
    LogCapture log;
    std::vector<std::string> calls;
    SceneNode* node = nullptr;
    SceneNode* badge = nullptr;
    Image* image = nullptr;
};

TEST_F(AnimatorTest, DefaultStatePlaysItsClipAndATriggerLeadsOnThroughExitTime) {
    Animator* animator = Make(PanelController());
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    Frames(16);  // half a second at 30 fps (the first frame has no elapsed time)
    // Half of 255 is 127.5, so the tolerance allows for either rounding.
    EXPECT_NEAR(image->color.a, 128, 1);
    Frames(30);
    // By now 1.5 s have passed in a 1 s clip that does not loop, so the last value holds.
    EXPECT_EQ(image->color.a, 255);

    animator->SetTrigger("Hide");
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hide");
    EXPECT_TRUE(badge->ActiveSelf());
    Frames(15);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"Close()"});
    // Past its exit time the state moves on without conditions; the used trigger stays used.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Gone");
    // A trigger that was still set would lead back to Hide through the any-state transition.
    Frames(5);
    EXPECT_EQ(animator->CurrentStateName(), "Gone");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator"), 0);
}

TEST_F(AnimatorTest, ParameterConditionsDecideTransitions) {
    struct Case {
        const char* name;
        AnimatorController::Condition condition;
        void (*set)(Animator&);
        bool taken;
    };
    // The comparisons are strict, so 0.5 is not above 0.5. SetFloat on the bool "open" leaves it
    // true and logs a warning, so IfNot is not met.
    const Case cases[] = {
        {"float above threshold", {1, Mode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("level", 0.6f); }, true},
        {"float at threshold is not above", {1, Mode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("level", 0.5f); }, false},
        {"float below threshold", {1, Mode::Less, -0.5f}, [](Animator& a) { a.SetFloat("level", -0.6f); }, true},
        {"int equal", {2, Mode::Equals, 3}, [](Animator& a) { a.SetInteger("count", 3); }, true},
        {"int not equal", {2, Mode::NotEquals, 0}, [](Animator& a) { a.SetInteger("count", 3); }, true},
        {"int equal to the default again", {2, Mode::NotEquals, 0}, [](Animator& a) { a.SetInteger("count", 0); }, false},
        {"bool true", {4, Mode::If, 0}, [](Animator& a) { a.SetBool("armed", true); }, true},
        {"bool false wanted", {3, Mode::IfNot, 0}, [](Animator& a) { a.SetBool("open", false); }, true},
        {"bool wrong type set", {3, Mode::IfNot, 0}, [](Animator& a) { a.SetFloat("open", 0); }, false},
        {"trigger reset before the frame", {0, Mode::If, 0}, [](Animator& a) { a.SetTrigger("Hide"); a.ResetTrigger("Hide"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = PanelController();
        // The only way out of Show is now the condition under test, with no exit time, so one
        // frame is enough to decide.
        controller->transitions = {{1, 0, {c.condition}, std::nullopt}};
        Animator* animator = Make(controller);
        Frames(1);
        ASSERT_EQ(animator->CurrentStateName(), "Show");  // the defaults do not meet the condition
        c.set(*animator);
        Frames(1);
        EXPECT_EQ(animator->CurrentStateName(), c.taken ? "Idle" : "Show");
        t.engine().DestroyImmediate(node);
    }
    // The log runs on over all cases, and just the wrong-type case may add this warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator.SetFloat: no float parameter open on Panel"), 1);
}

TEST_F(AnimatorTest, EventsRunAtTheirTimesOncePerLoopAndStopWhenTheStateChanges) {
    auto controller = PanelController();
    AnimationClip& idle = controller->states[0].clip;
    idle.events = {{0, "Start", "s"}, {0.5f, "Half", "7"}, {0.5f, "Ignored", ""}};
    AnimationClip& show = controller->states[1].clip;
    show.events = {{0.2f, "Switch", ""}, {0.2f, "After", ""}};
    Animator* animator = Make(controller);
    animator->Play("Idle");
    // The first frame has no elapsed time, so 59 frames at 30 fps make about 1.97 s: events at 0,
    // 0.5, 1 and 1.5 s, just short of a third start.
    Frames(60);  // two passes of the looping clip
    EXPECT_EQ(calls, (std::vector<std::string>{"Start(s)", "Half(7)", "Start(s)", "Half(7)"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "AnimationEvent Ignored has no receiver on Panel"), 2);

    // An event that switches the state keeps the ones after it from running.
    calls.clear();
    animator->Play("Show");
    // Eight frames are about 0.27 s, enough to pass the events at 0.2 s but too short for Idle to
    // reach its own at 0.5 s.
    Frames(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"Switch()", "Start(s)"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->Play("Nowhere");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator.Play: no state Nowhere on Panel"), 1);
}

TEST_F(AnimatorTest, EnablingAgainStartsTheDefaultStateWithDefaultParameters) {
    Animator* animator = Make(PanelController());
    animator->SetInteger("count", 4);
    animator->Play("Idle");
    // Moves the state time off zero, so the zero at the end shows a restart.
    Frames(2);
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_EQ(animator->GetInteger("count"), 0);
    EXPECT_TRUE(animator->GetBool("open"));
    EXPECT_EQ(animator->StateTime(), 0);
}

}  // namespace
}  // namespace brindle
