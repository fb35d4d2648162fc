#pragma once

#include <string_view>

namespace brindle {

class Engine;
class SceneNode;

// Behaviour attached to a SceneNode. The hooks have empty defaults; the engine
// visits a per-frame hook only while a component overrides it (the base
// versions take the component off that list on their first call).
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneNode& Node() const { return *node_; }
    Engine& GetEngine() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // A one-string call by method name (native answers). Return false when the
    // method is not one of this component's.
    virtual bool ReceiveMessage(std::string_view method, std::string_view text);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate_ = false; }
    virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class SceneNode;

    SceneNode* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    bool wantsLateUpdate_ = true;
};

}  // namespace brindle
