#pragma once

#include "platform/engine/Component.h"

namespace brindle {

// Sizes its own node to what its content asks (see LayoutRebuilder's sizes):
// per axis unconstrained (left alone), the minimum or the preferred size. The
// usual use: the content of a scroll area with a vertical layout group grows
// with its rows.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetDirty() { dirty_ = true; }
    // Sets the node's size along the axis (top-down pass of LayoutRebuilder).
    void SetLayout(int axis);
    void Laid() { dirty_ = false; }

protected:
    void LateUpdate() override;
    void OnEnable() override { dirty_ = true; }

private:
    bool dirty_ = true;
};

}  // namespace brindle
