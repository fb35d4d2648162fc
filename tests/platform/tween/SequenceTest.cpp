/*
 * Checks when the callbacks of a sequence run between its intervals. The SequenceStep tests drive
 * a Sequence by hand through Step and so choose their own time steps. The SequenceTest ones take
 * sequences from TweenManager::NewSequence and let the running engine step them, comparing the
 * trace their callbacks leave.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "platform/tween/TweenManager.h"

namespace brindle {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    // Declared before the engine so that it outlives it: callbacks from Mark write here through
    // this.
    std::string trace;
    test::TestEngine t;
    TweenManager& manager = TweenManager::Ensure(t.engine());

    std::function<void()> Mark(char c) {
        return [this, c] { trace += c; };
    }
};

TEST(SequenceStep, CallbacksRunWhenTheIntervalsBeforeThemHaveElapsed) {
    std::string trace;
    Sequence s;
    s.AppendCallback([&] { trace += '0'; }).AppendInterval(0.1).AppendCallback([&] { trace += 'a'; });
    s.AppendInterval(0.2).AppendCallback([&] { trace += 'b'; });
    s.Step(0);
    EXPECT_EQ(trace, "0");
    s.Step(0.099);
    EXPECT_EQ(trace, "0");
    s.Step(0.001);
    EXPECT_EQ(trace, "0a");
    s.Step(0.25);
    EXPECT_EQ(trace, "0ab");
    EXPECT_TRUE(s.IsComplete());
    EXPECT_FALSE(s.IsActive());  // auto-killed
}

TEST(SequenceStep, EndlessLoopsCarryTheRemainderAndLargeStepsRunEveryCallback) {
    int ticks = 0;
    Sequence s;
    s.SetLoops(-1).AppendInterval(0.1).AppendCallback([&] { ++ticks; });
    for (int i = 0; i < 30; ++i) s.Step(1.0 / 30);  // one second at 30 fps
    EXPECT_EQ(ticks, 10);
    // Ten whole passes are done; 0.55 adds five of 0.1 and leaves 0.05 in the next, which is what
    // Elapsed reports.
    s.Step(0.55);
    EXPECT_EQ(ticks, 15);
    EXPECT_TRUE(s.IsActive());
    EXPECT_NEAR(s.Elapsed(), 0.05, 1e-6);
}

TEST(SequenceStep, FiniteLoopsAndKeepingAFinishedSequence) {
    int ticks = 0;
    Sequence s;
    s.SetLoops(3).SetAutoKill(false).AppendInterval(1).AppendCallback([&] { ++ticks; });
    // Ten seconds would cover ten passes, but the loop count stops it after three. Without
    // auto-kill it stays active, so Restart can play it again.
    s.Step(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_TRUE(s.IsActive());
    s.Restart();
    s.Step(1);
    EXPECT_EQ(ticks, 4);
}

TEST(SequenceStep, KillStopsWithOrWithoutCompleting) {
    std::string trace;
    Sequence stopped, completed;
    for (Sequence* s : {&stopped, &completed}) {
        s->AppendInterval(1).AppendCallback([&] { trace += 'x'; }).AppendInterval(1).AppendCallback([&] { trace += 'y'; });
    }
    stopped.Step(0.5);
    stopped.Kill();
    stopped.Step(5);
    EXPECT_EQ(trace, "");
    completed.Step(1.5);
    // 'x' ran at 1 s; completing also runs 'y', which was due at 2 s.
    completed.Kill(true);
    EXPECT_EQ(trace, "xy");
    EXPECT_TRUE(completed.IsComplete());
}

TEST(SequenceStep, ACallbackKillingItsOwnSequenceEndsTheStep) {
    int after = 0;
    Sequence s;
    s.AppendCallback([&] { s.Kill(); }).AppendCallback([&] { ++after; });
    s.Step(1);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST(SequenceStep, AnEndlessSequenceWithoutIntervalsRunsOncePerStep) {
    int ticks = 0;
    Sequence s;
    // A pass takes no time here, so passes could never use up a step; the rule is one pass per
    // Step.
    s.SetLoops(-1).AppendCallback([&] { ++ticks; });
    s.Step(1);
    s.Step(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SequenceTest, ManagerStepsOnGameTimeOrRealTimeAndDropsFinishedSequences) {
    t.engine().SetTimeScale(0.5);
    auto game = TweenManager::NewSequence();
    game->AppendInterval(1).AppendCallback(Mark('g'));
    auto real = TweenManager::NewSequence();
    real->SetUpdate(true).AppendInterval(1).AppendCallback(Mark('r'));
    EXPECT_EQ(manager.Count(), 2u);
    // Game time reaches only 0.525 s, so just 'r' is due. One more second brings it to 1.025 s and
    // 'g' follows.
    t.RunFor(1.05);
    EXPECT_EQ(trace, "r");
    t.RunFor(1.0);
    EXPECT_EQ(trace, "rg");
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(SequenceTest, ACallbackMayStartAnotherSequence) {
    auto first = TweenManager::NewSequence();
    first->AppendInterval(0.1).AppendCallback([this] {
        trace += '1';
        // This adds to the manager while a callback of the first sequence is running. The new one
        // is due about 0.1 s later, well within the 0.5 s run.
        TweenManager::NewSequence()->AppendInterval(0.1).AppendCallback(Mark('2'));
    });
    t.RunFor(0.5);
    EXPECT_EQ(trace, "12");
}

}  // namespace
}  // namespace brindle
