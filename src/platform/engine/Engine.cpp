/*
 * Owns the scene's root nodes and drives them frame by frame. RunFrame advances time, pumps the
 * services, runs the component hooks and the scheduler, then destroys what was queued; Idle waits
 * for the next frame while serving network activity. A component waits in starting_ until
 * RunStarts has called its Start, then joins the per-frame lists. Removal only nulls a list entry,
 * and Compact drops the nulls at the end of the frame. One Engine may exist at a time, reached
 * through Current.
 */
#include "platform/engine/Engine.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

Engine* current = nullptr;

// Searches depth first, a node before its children, and returns the first match; inactive nodes
// count too.
SceneNode* FindIn(const std::vector<std::unique_ptr<SceneNode>>& nodes, std::string_view name) {
    for (const auto& node : nodes) {
        if (node->Name() == name) return node.get();
        if (SceneNode* found = FindIn(node->Children(), name)) return found;
    }
    return nullptr;
}

// Nulls the entry instead of erasing it, so the indexes of a pass in progress stay valid.
void Remove(std::vector<Component*>& list, Component* component) {
    std::replace(list.begin(), list.end(), component, static_cast<Component*>(nullptr));
}

}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (current) throw std::logic_error("only one Engine may exist at a time");
    current = this;
    // One reading seeds all three, so the first frame's delta counts from construction.
    startReal_ = lastReal_ = nextFrameDue_ = clock_->RealSeconds();
    // Log lines are flushed once per frame and per wait, not one by one.
    Log::Batch(true);
}

// Nodes go first, while services, prefs and Current() still work for their hooks. The loop counts
// on DestroyNow taking the root out of roots_.
Engine::~Engine() {
    while (!roots_.empty()) DestroyImmediate(roots_.back().get());
    services_.clear();
    if (prefs_) prefs_->Save();
    current = nullptr;
    Log::Batch(false);
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no Engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

SceneNode* Engine::CreateNode(std::string name, SceneNode* parent) {
    auto node = std::make_unique<SceneNode>(*this, std::move(name));
    SceneNode* raw = node.get();
    roots_.push_back(std::move(node));
    if (parent) raw->SetParent(parent);
    return raw;
}

SceneNode* Engine::Find(std::string_view name) const {
    return FindIn(roots_, name);
}

bool Engine::IsLiveNode(const void* node) const {
    const auto* candidate = static_cast<const SceneNode*>(node);
    // The pointer may be stale, so it is looked up in nodes_ before anything is read through it.
    if (!nodes_.contains(candidate) || candidate->IsDestroying()) return false;
    // A detached node exists but is not in the scene.
    const SceneNode* top = candidate;
    while (top->Parent()) top = top->Parent();
    return std::any_of(roots_.begin(), roots_.end(),
                       [top](const auto& root) { return root.get() == top; });
}

void Engine::ChangeScene() {
    for (const auto& root : roots_) {
        if (!root->KeptAcrossScenes()) root->Destroy();
    }
    // Empties the queue now instead of at the end of the frame.
    RunDestroys();
}

void Engine::DestroyImmediate(SceneNode* node) {
    // Taken off the queue first, or RunDestroys would later reach a deleted node.
    std::erase(destroyQueue_, node);
    node->DestroyNow();
}

void Engine::SendMessage(std::string_view objectName, std::string_view method,
                         std::string_view text) {
    SceneNode* node = Find(objectName);
    if (node) {
        // Components are asked in order until one accepts; inactive ones are passed over. The
        // warning covers both a missing node and a message nobody took.
        for (const auto& component : node->Components()) {
            if (component->IsActiveAndEnabled() && component->ReceiveMessage(method, text)) return;
        }
    }
    Log::Warning("SendMessage " + std::string(method) + " has no receiver on " +
                 std::string(objectName));
}

// The store opens on first use, so persistentDataPath must be set before then; a later change does
// not move it. With an empty path the prefs live in memory.
PrefsStore& Engine::Prefs() {
    if (!prefs_) {
        std::filesystem::path file = app_.persistentDataPath.empty()
                                         ? std::filesystem::path(":memory:")
                                         : app_.persistentDataPath / "prefs.sqlite";
        prefs_ = std::make_unique<PrefsStore>(file);
    }
    return *prefs_;
}

void Engine::SetPrefs(std::unique_ptr<PrefsStore> prefs) {
    prefs_ = std::move(prefs);
}

EngineService* Engine::AddService(std::unique_ptr<EngineService> service) {
    services_.push_back(std::move(service));
    return services_.back().get();
}

void Engine::RemoveService(EngineService* service) {
    std::erase_if(services_, [service](const auto& owned) { return owned.get() == service; });
}

void Engine::ScheduleStart(Component* component) {
    starting_.push_back(component);
}

// The wants flags begin true, so a component normally enters all three lists and leaves those
// whose hook it does not override after one visit.
void Engine::Register(Component* component) {
    if (component->wantsFixedUpdate_) fixedUpdaters_.push_back(component);
    if (component->wantsUpdate_) updaters_.push_back(component);
    if (component->wantsLateUpdate_) lateUpdaters_.push_back(component);
}

void Engine::Unregister(Component* component) {
    Remove(starting_, component);
    Remove(fixedUpdaters_, component);
    Remove(updaters_, component);
    Remove(lateUpdaters_, component);
    listsDirty_ = true;
}

void Engine::QueueDestroy(SceneNode* node) {
    destroyQueue_.push_back(node);
}

// The order matters: Start comes before a component's first Update, the scheduler steps between
// Update and LateUpdate, and destroys follow the hooks. Compact comes after them because
// Unregister leaves nulls behind.
void Engine::RunFrame() {
    AdvanceTime();
    input_.BeginFrame();
    PumpServices();
    RunStarts();
    RunFixedSteps();
    RunUpdates();
    scheduler_.Step();
    RunLateUpdates();
    scheduler_.RunEndOfFrame();
    RunDestroys();
    if (listsDirty_) Compact();
    // The frame's Saves go to the disk in one commit while the engine draws and waits.
    if (prefs_) prefs_->StartCommit();
    if (renderHook) renderHook();
    Log::Flush();
}

void Engine::AdvanceTime() {
    double real = clock_->RealSeconds();
    unscaledDeltaTime_ = real - lastReal_;
    lastReal_ = real;
    unscaledTime_ = real - startReal_;
    // A stalled process does not make game time jump.
    deltaTime_ = std::min(unscaledDeltaTime_, kMaximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    scheduler_.BeginFrame(time_, unscaledTime_);
    ++frameCount_;
}

void Engine::RunStarts() {
    std::vector<Component*> batch;
    // Swapping leaves starting_ empty, so components scheduled by a Start wait for the next frame.
    batch.swap(starting_);
    for (Component* component : batch) {
        // An inactive component is dropped here; SetEnabled schedules it again when enabling makes
        // it active.
        if (!component || component->started_ || !component->IsActiveAndEnabled()) continue;
        component->started_ = true;
        component->Start();
        if (!component->destroyed_) Register(component);
    }
}

// Visits one per-frame list. Entries added during the pass wait for the next
// frame; entries removed during it are nulled and compacted afterwards.
template <void (Component::*Hook)(), bool Component::*Wants>
void Engine::Visit(std::vector<Component*>& list) {
    // Goes by index because a hook may add entries and make the vector reallocate; n is fixed so
    // those entries are not visited yet.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* component = list[i];
        if (!component || !component->IsActiveAndEnabled()) continue;
        (component->*Hook)();
        if (!(component->*Wants) && list[i] == component) {
            list[i] = nullptr;
            listsDirty_ = true;
        }
    }
}

void Engine::RunFixedSteps() {
    // Runs as many steps as game time has covered. With a step of 0.02 and time_ 0.05 ahead, two
    // run and 0.01 stays for a later frame. The 1e-9 keeps rounding from delaying a step that is
    // due.
    while (fixedTime_ + kFixedStep <= time_ + 1e-9) {
        fixedTime_ += kFixedStep;
        Visit<&Component::FixedUpdate, &Component::wantsFixedUpdate_>(fixedUpdaters_);
        if (fixedStepHook) fixedStepHook();
    }
}

void Engine::RunUpdates() {
    Visit<&Component::Update, &Component::wantsUpdate_>(updaters_);
}

void Engine::RunLateUpdates() {
    Visit<&Component::LateUpdate, &Component::wantsLateUpdate_>(lateUpdaters_);
}

void Engine::RunDestroys() {
    while (!destroyQueue_.empty()) {
        SceneNode* node = destroyQueue_.front();
        // Removed before DestroyNow, which may queue more nodes; the loop takes those in the same
        // call.
        destroyQueue_.erase(destroyQueue_.begin());
        node->DestroyNow();
    }
}

void Engine::Compact() {
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase(*list, nullptr);
    listsDirty_ = false;
}

void Engine::PumpServices() {
    for (const auto& service : services_) service->Pump();
}

void Engine::PumpBetweenFrames() {
    PumpServices();
    // A delivery runs its owner's callbacks, which may add or remove services.
    std::vector<EngineService*> pumped;
    for (const auto& service : services_) pumped.push_back(service.get());
    for (EngineService* service : pumped) {
        // An earlier HandOver may have removed this service, so its pointer is used only if
        // services_ still holds it.
        if (std::ranges::any_of(services_, [service](const auto& owned) { return owned.get() == service; }))
            service->HandOver();
    }
    scheduler_.ResumeReady();
}

void Engine::Idle(const std::function<bool()>& stopEarly) {
    WaitForNextFrame(stopEarly);
    // What the transfers and workers logged while the engine waited.
    Log::Flush();
}

void Engine::WaitForNextFrame(const std::function<bool()>& stopEarly) {
    int rate = app_.targetFrameRate > 0 ? app_.targetFrameRate : 60;
    // Counted from the start of the frame, so its own work is included: at 60 frames a second, 5
    // ms of work leaves about 11.7 ms to wait. A frame that overran skips the loop.
    double due = lastReal_ + 1.0 / rate;
    while (clock_->RealSeconds() < due) {
        if (clock_->IsSimulated()) {
            // Pumps once, then jumps the clock to the deadline; stopEarly is not asked.
            PumpBetweenFrames();
            clock_->IdleUntil(due);
            return;
        }
        // One wait on every busy service at once, so readiness of any of them
        // (a socket message while a web request is in flight) is handled now.
        std::vector<pollfd> fds;
        double wait = due - clock_->RealSeconds();
        bool busy = false;
        for (const auto& service : services_) {
            if (!service->HasActivity()) continue;
            busy = true;
            // Each busy service adds its descriptors and receives the wait returned by the one
            // before.
            wait = service->AddWaitDescriptors(fds, wait);
        }
        if (!busy) {
            clock_->IdleUntil(due);
            return;
        }
        // Rounded up, because 0.4 ms cut to 0 would make the loop spin. The floor of 0 matters
        // too: a negative timeout makes poll wait without limit.
        poll(fds.data(), fds.size(), static_cast<int>(std::ceil(std::max(0.0, wait) * 1000)));
        PumpBetweenFrames();
        if (stopEarly && stopEarly()) return;
    }
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
        Idle();
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, double maxRealSeconds) {
    double deadline = clock_->RealSeconds() + maxRealSeconds;
    // done is asked before the deadline is checked, so success in the last frame still returns
    // true, and no frame runs if it holds at once. The limit is tested between frames, so the last
    // one may overrun it.
    while (!done()) {
        if (clock_->RealSeconds() >= deadline) return false;
        RunFrame();
        Idle();
    }
    return true;
}

}  // namespace brindle
