#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/json/Json.h"
#include "platform/ui/UiTypes.h"

namespace brindle {

class LoopScrollViewItem;
class ScrollRect;
class SceneNode;

// A list of any length inside the scroll area on the same node, shown with a
// fixed number of item objects: as the content scrolls, objects that left the
// window move to its other end and are filled for their new row. Rows share
// one extent (ItemHeight) or each row's extent is measured once per
// initialisation by the callback. Row positions come from the running sum of
// the extents, made once per initialisation, so a jump of many rows costs one
// step per object move however long the list is.
//
// Item templates must be anchored at the content's leading edge (top when
// vertical, left otherwise): positions are set as anchored positions.
class LoopScrollView : public Component {
public:
    // Fill the item object for row itemIndex; itemData is nullptr when the row has none.
    using UpdateItemDelegate = std::function<void(SceneNode& itemGo, int itemIndex, const JsonValue* itemData)>;
    // With isCalcHeight, lay out the object for the row and return its extent
    // along the scroll axis; without, fill it (the result is ignored).
    using UpdateItemCustomHeightDelegate =
        std::function<float(SceneNode& itemGo, int itemIndex, const JsonValue* itemData, bool isCalcHeight)>;
    // Creates one item object as a child of the given parent (nullptr when it cannot).
    using ItemTemplate = std::function<SceneNode*(SceneNode& parent)>;
    using JsonList = std::vector<JsonValue>;
    // Runs once for each item object an initialisation makes, before any is filled.
    using ItemCreated = std::function<void(SceneNode& itemGo)>;

    ~LoopScrollView() override;

    // A null list or array, an empty template or callback is refused with an
    // error line and leaves the view as it was.
    void Init(const ItemTemplate& itemTemplate, int totalCount, UpdateItemDelegate onUpdateItem);
    void Init(const ItemTemplate& itemTemplate, const JsonList* list, UpdateItemDelegate onUpdateItem);
    void Init(const ItemTemplate& itemTemplate, const JsonValue* jsonDataList, UpdateItemDelegate onUpdateItem);
    void Init(const ItemTemplate& itemTemplate, int totalCount, UpdateItemCustomHeightDelegate onUpdateItemCustomHeight);
    void Init(const ItemTemplate& itemTemplate, const JsonList* list,
              UpdateItemCustomHeightDelegate onUpdateItemCustomHeight);
    void Init(const ItemTemplate& itemTemplate, const JsonValue* jsonDataList,
              UpdateItemCustomHeightDelegate onUpdateItemCustomHeight);

    // Rebuild with the stored template and callback; isKeepScrollValue keeps
    // the scroll offset instead of returning to the start.
    void SetTotalCount(int count, bool isKeepScrollValue);
    void SetList(const JsonList* newList, bool isKeepScrollValue);
    void SetJsonDataList(const JsonValue* newJsonDataList, bool isKeepScrollValue);

    int GetTotalCount() const { return totalCount; }
    // nullptr when the rows were not given that way.
    const JsonList* GetList() const { return list ? &*list : nullptr; }
    const JsonValue* GetJsonDataList() const { return jsonDataList ? &*jsonDataList : nullptr; }

    // Leading edge of row i along the scroll axis. Rows before the list and
    // after its end lie 100000 units per row beyond it, which ends the recycling.
    float RowPosition(int row) const;
    // The data of a row, nullptr outside the data or without data.
    const JsonValue* RowData(int row) const;
    // Recycles item objects until they cover the content's current offset.
    void OnScroll();
    // Scrolls so the row (clamped to the list) stands at the viewport's
    // leading edge, or as near as the content's length allows, and recycles
    // the item objects for it at once. Nothing without rows or a scroll area.
    void ScrollTo(int row);
    // The item object showing the row now; nullptr when none does.
    SceneNode* ItemOf(int row) const;
    // The row one of this view's item objects shows now; -1 for another
    // object or one that shows no row of the list.
    int RowOf(const SceneNode& itemGo) const;

    // The item objects in window order (smallest row first).
    const std::deque<LoopScrollViewItem*>& Items() const { return loopScrollViewItemList; }
    const std::vector<float>& ItemHeights() const { return itemHeightList; }
    // The scroll area's content while it is live (script code may destroy it).
    SceneNode* Content() const;

    RectOffset Padding;
    float Spacing = 0;
    float ItemHeight = 0;
    bool IsVertical = true;
    int CreateItemCount = 25;
    // Set by script code that adds a listener once per item object.
    ItemCreated OnItemCreated;

protected:
    void Awake() override { Connect(); }

private:
    friend class LoopScrollViewItem;
    using Uniform = std::shared_ptr<const UpdateItemDelegate>;
    using Measured = std::shared_ptr<const UpdateItemCustomHeightDelegate>;

    // Copies of the callbacks, kept by the caller of Fill while it runs: a
    // callback may initialise the view again, replacing itself mid-call.
    struct Held {
        Uniform uniform;
        Measured measured;
    };
    Held Hold() const;
    // Runs the fill callbacks for the item's current row; the caller holds them.
    void Fill(LoopScrollViewItem& item, const JsonValue* data);
    // An item object is going away.
    void Forget(LoopScrollViewItem* item);

    // Finds the scroll area and its content once; until they exist it is retried.
    void Connect();
    void Measure(const ItemTemplate& source, int count);
    void Build(const ItemTemplate& source, int count);
    void DestroyContentChildren();
    void SumExtents();
    void Show(LoopScrollViewItem& item, int row);
    void KeepOffsetWhile(bool isKeepScrollValue, const std::function<void()>& rebuild);
    float ScrollOffset() const;

    Uniform OnUpdateItem;
    Measured OnUpdateItemCustomHeight;
    bool isInit = false;
    ItemTemplate itemTemplate;
    int totalCount = 0;
    std::optional<JsonList> list;
    std::optional<JsonValue> jsonDataList;
    ScrollRect* scrollRect = nullptr;
    SceneNode* contentRectTransform = nullptr;
    std::deque<LoopScrollViewItem*> loopScrollViewItemList;
    std::vector<float> itemHeightList;
    // extentSums[i]: the extents of rows 0 .. i-1, added in row order.
    std::vector<float> extentSums;
    // Changes whenever item objects are made or lost, so a callback that
    // rebuilds the view or destroys an item stops the loop that called it.
    std::uint64_t generation = 0;
};

}  // namespace brindle
