/*
 * Keeps the scene tree and runs the component hooks that follow from changes to it. A node sits in
 * one owning list, its parent's children or the engine's roots, and moves, reorders and
 * destruction work on that list. Activity flows downward: a change of the effective flag runs the
 * node's component hooks, then reaches its children. Destroy only marks and queues the node;
 * DestroyNow later tears down the subtree.
 */
#include "platform/engine/SceneNode.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace brindle {

SceneNode::SceneNode(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    engine_.nodes_.insert(this);
}

SceneNode::~SceneNode() {
    engine_.nodes_.erase(this);
}

// Takes the node out of its owning list and hands ownership to the caller; dropping the result
// deletes the node. The node must be in that list, as the search result is dereferenced directly.
std::unique_ptr<SceneNode> SceneNode::Detach() {
    auto& siblings = parent_ ? parent_->children_ : engine_.roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& node) { return node.get() == this; });
    std::unique_ptr<SceneNode> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void SceneNode::SetParent(SceneNode* parent) {
    // Checked before detaching, so a throw leaves the tree as it was. The walk includes the new
    // parent itself, which also rejects self-parenting.
    for (SceneNode* up = parent; up; up = up->parent_) {
        if (up == this) throw std::logic_error("a node cannot become its own descendant");
    }
    std::unique_ptr<SceneNode> self = Detach();
    parent_ = parent;
    (parent ? parent->children_ : engine_.roots_).push_back(std::move(self));
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

std::size_t SceneNode::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : engine_.roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void SceneNode::SetSiblingIndex(std::size_t index) {
    auto& siblings = parent_ ? parent_->children_ : engine_.roots_;
    std::size_t from = SiblingIndex();
    // The index counts positions after the removal below: in A, B, C, moving A to 1 gives B, A, C.
    // An index of 9 is clamped to 2, which puts A last.
    index = std::min(index, siblings.size() - 1);
    std::unique_ptr<SceneNode> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

SceneNode* SceneNode::FindChild(std::string_view path) const {
    const SceneNode* node = this;
    // For "Panel/Ok" the first pass finds Panel and leaves "Ok", the second finds Ok and leaves
    // nothing. An empty path answers this node itself.
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        auto it = std::find_if(node->children_.begin(), node->children_.end(),
                               [name](const auto& child) { return child->name_ == name; });
        if (it == node->children_.end()) return nullptr;
        node = it->get();
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneNode*>(node);
}

void SceneNode::SetActive(bool active) {
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneNode::UpdateActiveInHierarchy(bool parentActive) {
    bool active = parentActive && activeSelf_;
    // Descendants depend on this node only through this flag, so when it is unchanged there is
    // nothing to pass down.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i].get();
        if (component->destroyed_ || !component->enabled_) continue;
        if (active) {
            if (!component->awoken_) {
                component->awoken_ = true;
                component->Awake();
            }
            component->OnEnable();
            engine_.ScheduleStart(component);
        } else if (component->awoken_) {
            component->OnDisable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(active);
}

RectTransform& SceneNode::EnsureRect() {
    if (!rect_) rect_.emplace();
    return *rect_;
}

void SceneNode::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (!activeInHierarchy_) return;
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled or destroyed the component, so both flags are read after it.
    if (raw->enabled_ && !raw->destroyed_) {
        raw->OnEnable();
        engine_.ScheduleStart(raw);
    }
}

TaskRef SceneNode::StartTask(FrameTask task) {
    if (destroying_) return {};
    TaskScheduler& scheduler = engine_.Scheduler();
    TaskRef ref = scheduler.Start(std::move(task), this);
    if (!scheduler.IsRunning(ref)) return ref;
    // Forget ended tasks now and then so a node running many short tasks stays small.
    if (tasks_.size() >= 16 && tasks_.size() == tasks_.capacity()) {
        // Runs only when the next push would have to grow the list: with 16 refs in a capacity of
        // 16 and 15 of them ended, one remains and the storage is reused.
        std::erase_if(tasks_, [&](TaskRef old) { return !scheduler.IsRunning(old); });
    }
    tasks_.push_back(ref);
    return ref;
}

void SceneNode::StopTask(TaskRef ref) {
    auto it = std::find(tasks_.begin(), tasks_.end(), ref);
    if (it == tasks_.end()) return;
    tasks_.erase(it);
    engine_.Scheduler().Cancel(ref);
}

void SceneNode::StopAllTasks() {
    std::vector<TaskRef> tasks;
    // Emptied first, since cancelling destroys coroutine frames, and the destructors of their
    // locals may reach back into this node.
    tasks.swap(tasks_);
    for (TaskRef ref : tasks) engine_.Scheduler().Cancel(ref);
}

void SceneNode::Destroy() {
    if (destroying_) return;
    destroying_ = true;
    engine_.QueueDestroy(this);
}

void SceneNode::DestroyNow() {
    destroying_ = true;
    // Children first, then this node's tasks and components (newest first).
    while (!children_.empty()) {
        SceneNode* child = children_.back().get();
        // The child may have been queued by its own Destroy; left there, the pointer would dangle
        // once the child is deleted.
        std::erase(engine_.destroyQueue_, child);
        child->DestroyNow();
    }
    StopAllTasks();
    for (std::size_t i = components_.size(); i-- > 0;) {
        Component* component = components_[i].get();
        bool wasActive = component->awoken_ && component->IsActiveAndEnabled();
        component->destroyed_ = true;
        if (wasActive) component->OnDisable();
        if (component->awoken_) component->OnDestroy();
        engine_.Unregister(component);
    }
    // Now the sole owner: the node is deleted when self leaves scope, so nothing may touch a
    // member after this.
    std::unique_ptr<SceneNode> self = Detach();
}

}  // namespace brindle
