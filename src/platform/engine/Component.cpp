/*
 * Works out whether a component is active and, when its enabled flag changes, calls the matching
 * hook.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"

namespace brindle {

Engine& Component::GetEngine() const { return node_->GetEngine(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    bool wasActive = IsActiveAndEnabled();
    enabled_ = enabled;
    // Before Awake only the flag changes; no hook runs.
    if (!awoken_) return;
    if (wasActive && !enabled) OnDisable();
    if (!wasActive && IsActiveAndEnabled()) {
        OnEnable();
        // Scheduling again does no harm: RunStarts skips a component that has started.
        GetEngine().ScheduleStart(this);
    }
}

bool Component::ReceiveMessage(std::string_view, std::string_view) { return false; }

}  // namespace brindle
