#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace brindle {

class Toggle;

// Keeps at most one of its toggles on (see Toggle).
class ToggleGroup : public Component {
public:
    ~ToggleGroup() override;

    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& Toggles() const { return toggles_; }

    bool allowSwitchOff = false;

private:
    friend class Toggle;
    void Join(Toggle* toggle);
    void Leave(Toggle* toggle);
    // Turns every member but `on` off, telling their listeners when notify.
    void TurnOthersOff(Toggle* on, bool notify);

    std::vector<Toggle*> toggles_;
};

}  // namespace brindle
