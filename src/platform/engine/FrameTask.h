#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace brindle {

class TaskScheduler;

// Names one running task; stale once the task has ended (generation changes).
struct TaskRef {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const TaskRef&) const = default;
};

// A resumable routine stepped by the engine's scheduler on the main thread.
// It is move-only and owned: first by this object, then (after
// SceneNode::StartTask) by the scheduler on behalf of the node it runs on.
// A task outlives the call that made it: take parameters by value (or keep
// what a reference names alive for as long as the task runs).
class [[nodiscard]] FrameTask {
public:
    struct promise_type {
        TaskScheduler* scheduler = nullptr;
        TaskRef ref;
        std::exception_ptr failure;

        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle handle) : handle_(handle) {}
    FrameTask(FrameTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    FrameTask& operator=(FrameTask&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~FrameTask() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Resumes after `seconds` of game (scaled) time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of unscaled real time.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's task step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after every LateUpdate.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle handle) const;
    void await_resume() const noexcept {}
};

}  // namespace brindle
