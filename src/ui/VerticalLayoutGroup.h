#pragma once

#include "ui/HorizontalOrVerticalLayoutGroup.h"

namespace brindle {

// Children one below the other from the top (see HorizontalOrVerticalLayoutGroup).
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace brindle
