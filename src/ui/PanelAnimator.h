#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace brindle {

class Animator;

// Hides a panel through its animation: Hide() fires the controller's "Hide"
// trigger; the hide clip ends with an event calling Close(), which
// deactivates the panel's object.
class PanelAnimator : public Component {
public:
    void Hide();
    void Close();
    bool ReceiveMessage(std::string_view method, std::string_view text) override;

    Animator* animator = nullptr;

protected:
    void Awake() override;
};

}  // namespace brindle
