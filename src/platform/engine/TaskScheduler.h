#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "platform/engine/FrameTask.h"

namespace brindle {

class SceneNode;

// Steps FrameTasks. Waiting tasks cost nothing per frame: time waits sit in
// heaps ordered by wake time, frame waits in lists swapped once per step.
// A task is resumed only from Step, RunEndOfFrame or ResumeReady, never from
// inside a network or library callback (those call Wake).
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task until its first wait. Answers a ref even when it already ended.
    TaskRef Start(FrameTask task, SceneNode* owner);
    void Cancel(TaskRef ref);
    bool IsRunning(TaskRef ref) const;
    std::size_t RunningCount() const { return running_; }

    // Starts a frame: its game and real time, set before anything of the
    // frame runs. Tasks that waited for the next frame during the last one
    // become due; those that wait from now on are due in the frame after.
    void BeginFrame(double gameTime, double realTime);
    // Resumes the tasks whose wait is over at the frame's times.
    void Step();
    void RunEndOfFrame();
    // Resumes tasks woken by Wake since the last call (finished web requests).
    void ResumeReady();
    bool HasReady() const { return !ready_.empty(); }

    // Registration, called by the awaitables.
    void WaitGame(TaskRef ref, double seconds);
    void WaitReal(TaskRef ref, double seconds);
    void WaitNextFrame(TaskRef ref) { nextFrame_.push_back(ref); }
    void WaitEndOfFrame(TaskRef ref) { endOfFrame_.push_back(ref); }
    // Marks a task ready to resume; safe to call for a task that has ended.
    void Wake(TaskRef ref) { ready_.push_back(ref); }

    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }

private:
    struct Slot {
        FrameTask::Handle handle;
        SceneNode* owner = nullptr;
        std::uint32_t generation = 1;
        bool cancelRequested = false;
    };
    struct Timed {
        double wake;
        std::uint64_t order;
        TaskRef ref;
        bool operator>(const Timed& other) const {
            return wake != other.wake ? wake > other.wake : order > other.order;
        }
    };
    using TimedHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    void Resume(TaskRef ref);
    void ResumeAll(std::vector<TaskRef>& refs);
    void Finish(std::uint32_t slot);
    static void PopDue(TimedHeap& heap, double now, std::vector<TaskRef>& out);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t running_ = 0;
    // nextFrame_: waiting since this frame began; thisFrame_: due in this frame's Step.
    std::vector<TaskRef> nextFrame_, thisFrame_, endOfFrame_, ready_, due_;
    TimedHeap gameWaits_, realWaits_;
    std::uint64_t order_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    std::int64_t resumingSlot_ = -1;
};

}  // namespace brindle
