#pragma once

#include <algorithm>

#include "platform/engine/Component.h"

namespace brindle {

// Fades and locks a UI subtree: UiDrawList multiplies the alpha of every
// graphic below it by Alpha() (groups nest by multiplying), and with
// interactable or blocksRaycasts off, taps pass through everything below it.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

    bool interactable = true;
    bool blocksRaycasts = true;

private:
    float alpha_ = 1;
};

}  // namespace brindle
