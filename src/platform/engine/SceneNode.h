#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FrameTask.h"
#include "platform/engine/Transform.h"

namespace brindle {

class Engine;

// An object of the scene tree: a name, ordered children, an active flag,
// a transform and owned components. Nodes are made by Engine::CreateNode and
// owned by their parent (or the scene); Destroy() removes the subtree at the
// end of the frame, running OnDestroy and ending the node's FrameTasks.
class SceneNode {
public:
    SceneNode(Engine& engine, std::string name);
    ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    Engine& GetEngine() const { return engine_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    SceneNode* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneNode>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneNode* Child(std::size_t index) const { return children_.at(index).get(); }
    // Moves this node (and its subtree) under another parent, or to the scene root.
    void SetParent(SceneNode* parent);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // Descendant by slash path of child names ("Panel/Ok"); the first match at each level.
    SceneNode* FindChild(std::string_view path) const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    // The UI rectangle, present on UI nodes only.
    RectTransform* Rect() { return rect_ ? &*rect_ : nullptr; }
    RectTransform& EnsureRect();

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) return typed;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Runs the task on this node until its first wait; it ends with the node.
    // The ref names it for StopTask (stale when the node is being destroyed).
    TaskRef StartTask(FrameTask task);
    // Ends one task of this node; a stale ref or another node's task is ignored.
    void StopTask(TaskRef ref);
    void StopAllTasks();

    // Queues the subtree for destruction at the end of the frame.
    void Destroy();
    bool IsDestroying() const { return destroying_; }

    // Survives Engine::ChangeScene (roots only).
    void KeepAcrossScenes() { keepAcrossScenes_ = true; }
    bool KeptAcrossScenes() const { return keepAcrossScenes_; }

private:
    friend class Engine;

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void DestroyNow();
    std::unique_ptr<SceneNode> Detach();

    Engine& engine_;
    std::string name_;
    SceneNode* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneNode>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<TaskRef> tasks_;
    Transform transform_;
    std::optional<RectTransform> rect_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keepAcrossScenes_ = false;
};

}  // namespace brindle
