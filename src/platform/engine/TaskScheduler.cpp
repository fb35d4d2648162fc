/*
 * Runs coroutines in reusable slots and resumes them when their waits end. Awaiting stores a
 * TaskRef in a heap or list; BeginFrame sets the times those waits are measured against and must
 * come before Step, which gathers the due refs and resumes them. Refs are checked at resumption,
 * so those of ended tasks may stay queued and are skipped.
 */
#include "platform/engine/TaskScheduler.h"

#include <string>

#include "platform/log/Log.h"

namespace brindle {

TaskScheduler::~TaskScheduler() {
    for (Slot& slot : slots_) {
        if (slot.handle) slot.handle.destroy();
    }
}

TaskRef TaskScheduler::Start(FrameTask task, SceneNode* owner) {
    FrameTask::Handle handle = task.Release();
    if (!handle) return {};
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = owner;
    slot.cancelRequested = false;
    ++running_;
    TaskRef ref{index, slot.generation};
    // Set before the first resume, because the task's first wait already reads both from the
    // promise.
    handle.promise().scheduler = this;
    handle.promise().ref = ref;
    Resume(ref);
    return ref;
}

bool TaskScheduler::IsRunning(TaskRef ref) const {
    return ref.slot < slots_.size() && slots_[ref.slot].generation == ref.generation &&
           slots_[ref.slot].handle;
}

void TaskScheduler::Cancel(TaskRef ref) {
    if (!IsRunning(ref)) return;
    if (resumingSlot_ == static_cast<std::int64_t>(ref.slot)) {
        // The task is cancelling itself (its node was destroyed from inside it):
        // its frame is destroyed once it suspends.
        slots_[ref.slot].cancelRequested = true;
        return;
    }
    Finish(ref.slot);
}

void TaskScheduler::Finish(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.handle.destroy();
    slot.handle = {};
    slot.owner = nullptr;
    // Outdates the refs still held in wait lists and by callers: once slot 3 goes from generation
    // 1 to 2, {3, 1} no longer matches a task that reuses the slot.
    ++slot.generation;
    freeSlots_.push_back(index);
    --running_;
}

void TaskScheduler::Resume(TaskRef ref) {
    if (!IsRunning(ref)) return;
    // A copy, since the task may start others while it runs, which can grow slots_ and move its
    // elements.
    FrameTask::Handle handle = slots_[ref.slot].handle;
    // Resumes nest when a running task starts another, so the outer slot is put back afterwards.
    std::int64_t outer = resumingSlot_;
    resumingSlot_ = ref.slot;
    handle.resume();
    resumingSlot_ = outer;
    if (handle.promise().failure) {
        try {
            std::rethrow_exception(handle.promise().failure);
        } catch (const std::exception& e) {
            Log::Error(std::string("FrameTask ended by an exception: ") + e.what());
        } catch (...) {
            Log::Error("FrameTask ended by an exception");
        }
    }
    if (handle.done() || slots_[ref.slot].cancelRequested) Finish(ref.slot);
}

void TaskScheduler::ResumeAll(std::vector<TaskRef>& refs) {
    for (TaskRef ref : refs) Resume(ref);
    refs.clear();
}

void TaskScheduler::PopDue(TimedHeap& heap, double now, std::vector<TaskRef>& out) {
    // The earliest wake is on top: with wakes at 1.0, 1.5 and 2.0 and now at 1.5, the first two
    // are taken.
    while (!heap.empty() && heap.top().wake <= now) {
        out.push_back(heap.top().ref);
        heap.pop();
    }
}

void TaskScheduler::BeginFrame(double gameTime, double realTime) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    // A task started in Update, or from an event before the Step, waits a
    // whole frame like one that waited in the Step itself.
    thisFrame_.insert(thisFrame_.end(), nextFrame_.begin(), nextFrame_.end());
    nextFrame_.clear();
}

void TaskScheduler::Step() {
    // Collect first, resume after: a task that waits again now is due next frame at the earliest.
    due_.swap(thisFrame_);
    PopDue(gameWaits_, gameTime_, due_);
    PopDue(realWaits_, realTime_, due_);
    due_.insert(due_.end(), ready_.begin(), ready_.end());
    ready_.clear();
    std::vector<TaskRef> batch;
    batch.swap(due_);
    ResumeAll(batch);
    if (due_.empty()) due_.swap(batch);  // keep the capacity
}

void TaskScheduler::RunEndOfFrame() {
    std::vector<TaskRef> batch;
    // A task that waits for the end of the frame again lands in the emptied list, so it is resumed
    // by the next call, not by this loop.
    batch.swap(endOfFrame_);
    ResumeAll(batch);
    if (endOfFrame_.empty()) endOfFrame_.swap(batch);
}

void TaskScheduler::ResumeReady() {
    std::vector<TaskRef> batch;
    batch.swap(ready_);
    ResumeAll(batch);
    if (ready_.empty()) ready_.swap(batch);
}

void TaskScheduler::WaitGame(TaskRef ref, double seconds) {
    // Counted from the frame's time, not the moment of the call: 0.5 seconds awaited in a frame at
    // 10.0 end with the first Step at 10.5 or later. The order number makes equal wake times
    // resume in the order they were registered.
    gameWaits_.push({gameTime_ + seconds, order_++, ref});
}

void TaskScheduler::WaitReal(TaskRef ref, double seconds) {
    realWaits_.push({realTime_ + seconds, order_++, ref});
}

void WaitSeconds::await_suspend(FrameTask::Handle handle) const {
    handle.promise().scheduler->WaitGame(handle.promise().ref, seconds);
}

void WaitRealSeconds::await_suspend(FrameTask::Handle handle) const {
    handle.promise().scheduler->WaitReal(handle.promise().ref, seconds);
}

void NextFrame::await_suspend(FrameTask::Handle handle) const {
    handle.promise().scheduler->WaitNextFrame(handle.promise().ref);
}

void EndOfFrame::await_suspend(FrameTask::Handle handle) const {
    handle.promise().scheduler->WaitEndOfFrame(handle.promise().ref);
}

}  // namespace brindle
