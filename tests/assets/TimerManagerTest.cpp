/*
 * Tests the timer component on a test engine whose clock the tests control. They add timers, let
 * time pass by running frames or by moving the clock by hand, and compare the values handed to the
 * callbacks. Timers fire only while a frame runs, so a test that moves the clock has to run a
 * frame before it looks at the result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "TestEngine.h"
#include "assets/TimerManager.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

constexpr int kEndless = std::numeric_limits<int>::max();

class TimerManagerTest : public ::testing::Test {
protected:
    std::vector<int> calls;  // outlives the engine
    test::TestEngine t;
    // Needs a live engine, so it must be declared after t.
    TimerManager* timers = t.engine().CreateNode("TimerManager")->AddComponent<TimerManager>();
    TimerManager::Callback record = [this](int value) { calls.push_back(value); };

    // Runs frames at 30 fps for the given seconds.
    void Run(double seconds) { t.RunFor(seconds); }
};

TEST_F(TimerManagerTest, InstanceRecordedWhenCreated) { EXPECT_EQ(TimerManager::Instance(), timers); }

TEST_F(TimerManagerTest, OneShotIsGoneBeforeItsCallback) {
    // A start value no check expects, so a callback that never ran cannot pass for an empty timer
    // list.
    std::size_t liveDuringCallback = 99;
    timers->Add(6, [&](int value) {
        calls.push_back(value);
        liveDuringCallback = timers->Timers().size();
    }, 6, true);
    // 5.9 s and then 0.2 s more bracket the 6 s mark from both sides.
    Run(5.9);
    EXPECT_TRUE(calls.empty());
    Run(0.2);
    EXPECT_EQ(calls, (std::vector<int>{0}));
    EXPECT_EQ(liveDuringCallback, 0u);
    // Longer than the interval, so a timer that repeated would fire again here.
    Run(7);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimerManagerTest, CountdownReportsRemainingSeconds) {
    timers->Add(10, record, 1, true);
    // The extra 0.1 s makes sure the tenth tick falls inside the run.
    Run(10.1);
    EXPECT_EQ(calls, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(TimerManagerTest, MillisecondTimerReportsMilliseconds) {
    timers->AddMillisecond(1000, record, 400, true);
    Run(1.25);  // ticks at 400, 800 and 1200 ms: the last one overshoots the end
    // The remainder goes 1000 - 400 = 600, then 200, then -200, which is reported as 0 and ends
    // the timer.
    EXPECT_EQ(calls, (std::vector<int>{600, 200, 0}));
}

TEST_F(TimerManagerTest, EndlessTimerRunsUntilRemoved) {
    // A total of -1 means no end; the callback then gets the largest int in place of a remainder.
    std::string id = timers->Add(-1, record, 1, true);
    Run(3.05);
    EXPECT_EQ(calls, (std::vector<int>{kEndless, kEndless, kEndless}));
    timers->Remove(id);
    Run(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TimerManagerTest, StallSkipsOrCatchesUp) {
    std::vector<int> skip, noSkip;
    timers->Add(-1, [&](int v) { skip.push_back(v); }, 1, true);
    // The last argument decides what happens to missed ticks: true drops them, false delivers them
    // later.
    timers->Add(-1, [&](int v) { noSkip.push_back(v); }, 1, false);
    t.engine().RunFrames(1);
    // With a 1 s interval, five ticks fall due during the stall.
    t.clock().Advance(5.5);  // the process was suspended
    t.engine().RunFrame();
    EXPECT_EQ(skip.size(), 1u);
    EXPECT_EQ(noSkip.size(), 1u);
    // Next frames: the skip timer's next tick is 0.5 s away; the other catches up one per frame.
    for (int frame = 0; frame < 4; ++frame) {
        t.clock().Advance(0.01);
        t.engine().RunFrame();
    }
    EXPECT_EQ(skip.size(), 1u);
    // One tick in the stalled frame plus one in each of the four frames after it makes five.
    EXPECT_EQ(noSkip.size(), 5u);
    // Together with the four steps of 0.01 s this passes the 0.5 s left until the skip timer's
    // next tick.
    t.clock().Advance(0.5);
    t.engine().RunFrame();
    EXPECT_EQ(skip.size(), 2u);
}

// An interval of 0 never reduces the remainder, so the timer outlives its 5 s total and only
// Remove ends it.
TEST_F(TimerManagerTest, ZeroIntervalFiresEveryFrameWithUnchangedRemainder) {
    std::string id = timers->Add(5, record, 0, true);
    t.engine().RunFrames(4);
    EXPECT_EQ(calls, (std::vector<int>{5, 5, 5, 5}));
    Run(6);
    EXPECT_FALSE(timers->Timers().empty());
    timers->Remove(id);
}

TEST_F(TimerManagerTest, CallbacksMayRemoveTimersDuringThePass) {
    // Declared before the first Add because that callback captures it by reference, and its value
    // is known only after the second Add.
    std::string second;
    std::string first = timers->Add(-1, [&](int) {
        calls.push_back(1);
        timers->Remove(second);
    }, 1, true);
    second = timers->Add(-1, [&](int) {
        calls.push_back(2);
        timers->Remove(first);
    }, 1, true);
    Run(1.05);
    // The newest is visited first and removes the oldest; the removed index is skipped.
    EXPECT_EQ(calls, (std::vector<int>{2}));
    // The second timer is endless and nobody removed it, so it is the one left.
    EXPECT_EQ(timers->Timers().size(), 1u);
}

TEST_F(TimerManagerTest, TimersFollowTheWallClock) {
    timers->Add(10, record, 1, true);
    t.engine().RunFrames(1);
    t.clock().SetWallMilliseconds(t.clock().LocalWallMilliseconds() + 4000);  // device clock moved
    t.engine().RunFrames(1);
    // The 4 s jump leaves 10 - 4 = 6 and gives one call, not four: the remainder follows wall
    // time, not the number of ticks.
    EXPECT_EQ(calls, (std::vector<int>{6}));
}

TEST_F(TimerManagerTest, FailureLines) {
    LogCapture log;
    // A refused timer gives an empty id.
    EXPECT_EQ(timers->Add(1, nullptr, 1, true), "");
    EXPECT_EQ(timers->AddMillisecond(1, nullptr, 1, true), "");
    timers->Remove("uid_none");
    // The lambda captures id by reference while it is still being initialised; that works because
    // the callback runs only a second later, after Add has returned.
    std::string id = timers->Add(1, [&](int) { timers->Remove(id); }, 1, true);
    Run(1.1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Add Timer fail! callback can not be null!"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "AddMillisecond Timer fail! callback can not be null!"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Remove Timer fail! can not find id in timer, id:uid_none"), 1);
    // Removing from inside the final callback finds nothing: the timer is already gone.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Remove Timer fail! can not find id in timer, id:" + id), 1);
    EXPECT_TRUE(timers->Timers().empty());
}

}  // namespace
}  // namespace brindle
