/*
 * Keeps a toggle's state, its graphic and its group in step, with clicks and state changes meeting
 * in Set.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/SceneNode.h"
#include "platform/ui/ToggleGroup.h"

namespace brindle {

Toggle::~Toggle() {
    if (group_) group_->Leave(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Leave(this);
    group_ = group;
    if (!group_) return;
    group_->Join(this);
    // A toggle that is already on when it joins wins over the others.
    if (isOn_) group_->TurnOthersOff(this, true);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!interactable || !IsActiveAndEnabled()) return;
    // The one that is on in a group stays on unless the group allows none.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // Stored before the group and listeners are called, so a nested call with the same value
    // returns at once.
    isOn_ = on;
    ShowGraphic();
    if (on && group_) group_->TurnOthersOff(this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetActive(isOn_);
}

}  // namespace brindle
