/*
 * Drives an engine by hand, one frame at a time, and checks when coroutine tasks owned by scene
 * nodes run, wait, resume and end. Coroutines and components append short strings to the fixture's
 * steps, and the tests compare that trace with the order they expect. Starting a task runs it at
 * once up to its first wait; after that it moves on when Frame() advances the clock and runs a
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

class FrameTaskTest : public ::testing::Test {
protected:
    std::vector<std::string> steps;  // outlives the engine and the task frames it destroys
    test::TestEngine t;
    Engine& engine = t.engine();

    // The clock moves before the frame runs, so that frame already sees the added time. With the
    // default of zero a frame passes but no time does, which is enough for NextFrame and
    // EndOfFrame.
    void Frame(double seconds = 0.0) {
        t.clock().Advance(seconds);
        engine.RunFrame();
    }
};

FrameTask Waiter(std::vector<std::string>& steps, double seconds, bool real) {
    steps.push_back("begin");
    if (real) {
        co_await WaitRealSeconds{seconds};
    } else {
        co_await WaitSeconds{seconds};
    }
    steps.push_back("end");
}

TEST_F(FrameTaskTest, RunsUntilFirstWaitAtOnce) {
    engine.CreateNode("N")->StartTask(Waiter(steps, 1.0, false));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
}

TEST_F(FrameTaskTest, WaitSecondsFollowsScaledGameTime) {
    Frame();
    engine.SetTimeScale(0.5);
    engine.CreateNode("N")->StartTask(Waiter(steps, 0.5, false));
    // At half speed 0.3 s of clock time is 0.15 s of game time, so the fourth frame brings 0.6 s
    // and passes the 0.5 s wait.
    Frame(0.3);
    Frame(0.3);
    Frame(0.3);  // 0.45 s of game time so far
    EXPECT_EQ(steps.size(), 1u);
    Frame(0.3);
    EXPECT_EQ(steps.back(), "end");
}

TEST_F(FrameTaskTest, WaitRealSecondsIgnoresTimeScale) {
    Frame();
    engine.SetTimeScale(0.0);
    engine.CreateNode("N")->StartTask(Waiter(steps, 3.0, true));
    // Game time stands still at scale zero, so clock time has to end this wait: 2.9 s is short of
    // 3.0, and 0.1 s more reaches it.
    Frame(2.9);
    EXPECT_EQ(steps.size(), 1u);
    Frame(0.1);
    EXPECT_EQ(steps.back(), "end");
}

FrameTask Frames(std::vector<std::string>& steps, Engine& engine) {
    for (int i = 0; i < 3; ++i) {
        steps.push_back("frame " + std::to_string(engine.FrameCount()));
        co_await NextFrame{};
    }
}

TEST_F(FrameTaskTest, NextFrameResumesOncePerFrame) {
    Frame();
    engine.CreateNode("N")->StartTask(Frames(steps, engine));
    Frame();
    Frame();
    // Adds no entry: it resumes the task from its last wait so that the loop can end, without
    // which one task would still be running.
    Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
}

class LateProbe : public Component {
public:
    explicit LateProbe(std::vector<std::string>& steps) : steps_(steps) {}

protected:
    void LateUpdate() override { steps_.push_back("late"); }

private:
    std::vector<std::string>& steps_;
};

FrameTask AtEnd(std::vector<std::string>& steps) {
    co_await EndOfFrame{};
    steps.push_back("end of frame");
}

TEST_F(FrameTaskTest, EndOfFrameRunsAfterLateUpdate) {
    SceneNode* node = engine.CreateNode("N");
    node->AddComponent<LateProbe>(steps);
    node->StartTask(AtEnd(steps));
    Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"late", "end of frame"}));
}

// As a local of a coroutine this is destroyed with the coroutine frame, so its entry shows that a
// task was really freed, even one dropped while it waits.
struct Guard {
    std::vector<std::string>& steps;
    ~Guard() { steps.push_back("frame destroyed"); }
};

FrameTask Forever(std::vector<std::string>& steps) {
    Guard guard{steps};
    while (true) co_await WaitSeconds{0.1};
}

TEST_F(FrameTaskTest, DestroyingOwnerEndsTask) {
    SceneNode* node = engine.CreateNode("N");
    node->StartTask(Forever(steps));
    Frame(0.2);
    EXPECT_EQ(engine.Scheduler().RunningCount(), 1u);
    node->Destroy();
    Frame(0.2);
    EXPECT_EQ(steps, (std::vector<std::string>{"frame destroyed"}));
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
}

// Starts Frames() from its Update or LateUpdate in the first frame it runs.
class StartsInPhase : public Component {
public:
    StartsInPhase(bool late, std::vector<std::string>& steps) : late_(late), steps_(steps) {}

protected:
    void Update() override {
        if (!late_) StartOnce();
    }
    void LateUpdate() override {
        if (late_) StartOnce();
    }

private:
    void StartOnce() {
        // Update and LateUpdate come again in later frames; without the flag each would start
        // another task and the traces would mix.
        if (started_) return;
        started_ = true;
        Node().StartTask(Frames(steps_, GetEngine()));
    }
    bool late_;
    bool started_ = false;
    std::vector<std::string>& steps_;
};

// Before the frame's task step or after it, a started task's next frame is the next one.
TEST_F(FrameTaskTest, NextFrameIsTheFollowingFrameWhateverPhaseStartedTheTask) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "LateUpdate" : "Update");
        steps.clear();
        SceneNode* node = engine.CreateNode("N");
        node->AddComponent<StartsInPhase>(late, steps);
        // The task starts inside the coming frame, so that frame's number is its first entry: 1,
        // 2, 3 in the first pass and 4, 5, 6 in the second.
        std::int64_t first = engine.FrameCount() + 1;
        Frame();
        Frame();
        Frame();
        EXPECT_EQ(steps, (std::vector<std::string>{"frame " + std::to_string(first), "frame " + std::to_string(first + 1),
                                                   "frame " + std::to_string(first + 2)}));
        // The task still waits after its third entry; removing the node ends it before the next
        // pass.
        engine.DestroyImmediate(node);
    }
}

FrameTask DestroysItsOwner(SceneNode* node, std::vector<std::string>& steps) {
    Guard guard{steps};
    co_await NextFrame{};
    // The node pointer dangles from here on, so the rest uses steps alone. The coroutine frame has
    // to survive until the next wait, because the task is still running in it.
    node->GetEngine().DestroyImmediate(node);
    steps.push_back("after destroy");
    co_await NextFrame{};
    steps.push_back("never");
}

TEST_F(FrameTaskTest, TaskMayDestroyItsOwnNode) {
    SceneNode* node = engine.CreateNode("N");
    node->StartTask(DestroysItsOwner(node, steps));
    Frame();
    Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"after destroy", "frame destroyed"}));
}

FrameTask Child(std::vector<std::string>& steps) {
    steps.push_back("child start");
    co_await NextFrame{};
    steps.push_back("child end");
}

FrameTask Parent(SceneNode* node, std::vector<std::string>& steps) {
    node->StartTask(Child(steps));
    steps.push_back("parent after start");
    co_await WaitSeconds{0.1};
    node->StartTask(Child(steps));
}

TEST_F(FrameTaskTest, TasksStartedFromTasks) {
    SceneNode* node = engine.CreateNode("N");
    node->StartTask(Parent(node, steps));
    Frame(0.05);
    Frame(0.05);
    // The parent wakes in the second frame, at 0.1 s, and starts the second child, whose next
    // frame is this third one.
    Frame(0.05);
    EXPECT_EQ(steps, (std::vector<std::string>{"child start", "parent after start", "child end",
                                               "child start", "child end"}));
}

FrameTask Throws() {
    // Waiting first makes the throw happen while a frame resumes the task, not inside StartTask().
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(FrameTaskTest, ExceptionEndsOnlyThatTask) {
    LogCapture log;
    SceneNode* node = engine.CreateNode("N");
    node->StartTask(Throws());
    node->StartTask(Frames(steps, engine));
    Frame();
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error, "FrameTask ended by an exception: boom"), 1);
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(FrameTaskTest, ManyWaitingTasksWakeInTimeOrder) {
    SceneNode* node = engine.CreateNode("N");
    std::vector<int> order;
    // With no captures, what the coroutine needs is in its parameters, which are copied into its
    // frame; captures would be read through the lambda object instead.
    auto task = [](std::vector<int>& out, int id, double seconds) -> FrameTask {
        co_await WaitSeconds{seconds};
        out.push_back(id);
    };
    // Later tasks wait less: id 0 waits 1 s, id 999 waits 0.001 s. A step of 1/30 s makes about 33
    // of them due together, so 999 coming first also tests the order within a frame.
    for (int i = 0; i < 1000; ++i) node->StartTask(task(order, i, (1000 - i) * 0.001));
    Frame();
    for (int i = 0; i < 40; ++i) Frame(1.0 / 30);
    ASSERT_EQ(order.size(), 1000u);
    EXPECT_EQ(order.front(), 999);
    EXPECT_EQ(order.back(), 0);
}

}  // namespace
}  // namespace brindle
