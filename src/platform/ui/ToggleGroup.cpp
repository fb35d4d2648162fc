/*
 * Keeps a non-owning list of toggles and switches the rest off through Toggle::Set.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace brindle {

ToggleGroup::~ToggleGroup() {
    // Members can outlive the group, so their back pointers are cleared first.
    for (Toggle* toggle : toggles_) toggle->group_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::Join(Toggle* toggle) {
    toggles_.push_back(toggle);
}

void ToggleGroup::Leave(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::TurnOthersOff(Toggle* on, bool notify) {
    // A copy: a listener may move toggles between groups.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* toggle : members) {
        // Toggles already off are skipped, so their listeners hear nothing.
        if (toggle != on && toggle->IsOn()) toggle->Set(false, notify);
    }
}

}  // namespace brindle
