#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

class SceneNode;
class ToggleGroup;

// An on/off switch: a click flips it while interactable. The graphic node,
// when set, is shown while on. In a group, turning one on turns the others
// off; a click on the one that is on leaves it on unless the group allows
// all off. Every change runs the value-changed listeners with the new value.
class Toggle : public Component, public PointerHandler {
public:
    ~Toggle() override;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return group_; }
    // Leaves the old group and joins the new one (nullptr: none); a toggle
    // that is on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    unsigned Events() const override { return Event::Click; }
    void OnPointerClick(const PointerEventData&) override;

    bool interactable = true;
    SceneNode* graphic = nullptr;
    UiEvent<bool> onValueChanged;

protected:
    void Awake() override { ShowGraphic(); }

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

}  // namespace brindle
