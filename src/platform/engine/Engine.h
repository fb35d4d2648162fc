#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/EngineService.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneNode.h"
#include "platform/engine/TaskScheduler.h"

namespace brindle {

class PrefsStore;

// Owns the scene and runs frames. One frame: start pending components, poll
// services and input, fixed 50 Hz physics steps, Update, FrameTasks,
// LateUpdate, end-of-frame waits, queued destruction, render hook. Between
// frames it idles on its services until the next frame is due, resuming the
// tasks they wake (finished web requests) at once.
class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine being run; set for its whole life.
    static Engine& Current();
    static bool HasCurrent();

    SceneNode* CreateNode(std::string name, SceneNode* parent = nullptr);
    // The first node with this name, searching the scene depth-first.
    SceneNode* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<SceneNode>>& Roots() const { return roots_; }
    // Whether node, any pointer (say one that script code kept), is a node in
    // this scene that is not being destroyed.
    bool IsLiveNode(const void* node) const;
    // Destroys every root not kept across scenes.
    void ChangeScene();
    // Destroys at once; for tests and teardown outside a frame.
    void DestroyImmediate(SceneNode* node);

    // Delivers a one-string call to the first component of the named node that
    // knows the method. Logs a warning when none does.
    void SendMessage(std::string_view objectName, std::string_view method, std::string_view text);

    void RunFrame();
    // Waits until the next frame is due, handling service activity meanwhile;
    // returns sooner once stopEarly, asked after each such handling, is true.
    void Idle(const std::function<bool()>& stopEarly = {});
    void RunFrames(int count);
    // Runs frames until done() or until maxRealSeconds of real time have passed.
    bool RunUntil(const std::function<bool()>& done, double maxRealSeconds);

    Clock& GetClock() { return *clock_; }
    TaskScheduler& Scheduler() { return scheduler_; }
    Input& GetInput() { return input_; }
    Application& App() { return app_; }
    // The key-value store below the persistent data directory, opened on first use.
    PrefsStore& Prefs();
    void SetPrefs(std::unique_ptr<PrefsStore> prefs);

    // Services are pumped every frame and waited on between frames.
    EngineService* AddService(std::unique_ptr<EngineService> service);
    // Destroys a service that was added; nothing for one that is not there.
    void RemoveService(EngineService* service);
    template <typename T>
    T* FindService() const {
        for (const auto& service : services_) {
            if (auto* typed = dynamic_cast<T*>(service.get())) return typed;
        }
        return nullptr;
    }

    // Called once per frame after everything else, when set.
    std::function<void()> renderHook;
    // Called in every fixed step after the components' FixedUpdate, when set (the physics world).
    std::function<void()> fixedStepHook;

    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double FixedTime() const { return fixedTime_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::int64_t FrameCount() const { return frameCount_; }

private:
    void WaitForNextFrame(const std::function<bool()>& stopEarly);
    friend class Component;
    friend class SceneNode;

    void ScheduleStart(Component* component);
    void Register(Component* component);
    void Unregister(Component* component);
    void QueueDestroy(SceneNode* node);
    void AdvanceTime();
    void RunStarts();
    template <void (Component::*Hook)(), bool Component::*Wants>
    void Visit(std::vector<Component*>& list);
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    void RunDestroys();
    void PumpServices();
    // Between frames: pumps, hands each service's ready results to its owner
    // and resumes the tasks whose waits are over.
    void PumpBetweenFrames();
    void Compact();

    std::unique_ptr<Clock> clock_;
    TaskScheduler scheduler_;
    Input input_;
    Application app_;
    std::unique_ptr<PrefsStore> prefs_;
    std::vector<std::unique_ptr<EngineService>> services_;
    // Every node that exists, attached or not; declared before the roots,
    // whose nodes leave it as they are destroyed.
    std::unordered_set<const SceneNode*> nodes_;
    std::vector<std::unique_ptr<SceneNode>> roots_;

    std::vector<Component*> starting_, updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<SceneNode*> destroyQueue_;
    bool listsDirty_ = false;

    double startReal_ = 0, lastReal_ = 0, nextFrameDue_ = 0;
    double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedTime_ = 0, timeScale_ = 1;
    std::int64_t frameCount_ = 0;
};

}  // namespace brindle
