/*
 * Ties a list item to its view: it stores the row, then lets the view fill it.
 */
#include "ui/LoopScrollViewItem.h"

#include "ui/LoopScrollView.h"

namespace brindle {

LoopScrollViewItem::~LoopScrollViewItem() {
    if (loopScrollView) loopScrollView->Forget(this);
}

void LoopScrollViewItem::SetDataIndex(int index, const JsonValue* data) {
    dataIndex = index;
    if (!loopScrollView || index < 0 || index >= loopScrollView->GetTotalCount()) return;
    // Stays in scope until the method returns, so it covers the whole Fill call.
    auto held = loopScrollView->Hold();
    loopScrollView->Fill(*this, data);
}

}  // namespace brindle
