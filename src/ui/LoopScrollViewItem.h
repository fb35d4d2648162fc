#pragma once

#include "platform/engine/Component.h"
#include "platform/json/Json.h"

namespace brindle {

class LoopScrollView;

// Marks an item object of a LoopScrollView and remembers the row it shows.
// The row may lie outside the list (the object is hidden then). The link to
// the view is cut from whichever side goes first, so neither is left with a
// dangling pointer when items or the view are destroyed.
class LoopScrollViewItem : public Component {
public:
    ~LoopScrollViewItem() override;

    void Init(LoopScrollView* owner) { loopScrollView = owner; }
    int GetDataIndex() const { return dataIndex; }
    // Shows row `index`: stores it and, for a row of the list, runs the
    // owner's fill callbacks with the row's data (nullptr for none).
    void SetDataIndex(int index, const JsonValue* data);

    LoopScrollView* Owner() const { return loopScrollView; }

private:
    friend class LoopScrollView;

    LoopScrollView* loopScrollView = nullptr;
    int dataIndex = -1;
};

}  // namespace brindle
