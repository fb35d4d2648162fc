#pragma once

#include "ui/HorizontalOrVerticalLayoutGroup.h"

namespace brindle {

// Children side by side from the left (see HorizontalOrVerticalLayoutGroup).
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace brindle
