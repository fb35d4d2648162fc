/*
 * Shows a long list with a small, fixed set of item objects. Each Init checks its arguments,
 * stores rows and callback, fills itemHeightList and hands over to Build, which makes the objects,
 * sums the extents and fills the first rows. After that OnScroll, run by the scroll area's
 * listener, moves objects from one end of the deque to the other until they suit the offset.
 * Script callbacks run in the middle of these loops and may rebuild the view, so each loop that
 * announces or fills objects compares generation after the call and leaves when it changed.
 */
#include "ui/LoopScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "ui/LoopScrollViewItem.h"

namespace brindle {

namespace {

// Names of the two callback forms for the error lines; ArrayFormAccepts also compares its mode
// with kUniform to choose the wording.
constexpr std::string_view kUniform = "OnUpdateItem";
constexpr std::string_view kMeasured = "OnUpdateItemCustomHeight";
// Rows outside the list lie this far apart, so the recycling loops end there.
constexpr std::int64_t kOutsideStep = 100000;

bool Refused(std::string_view message) {
    Log::Error(message);
    return false;
}

// The mode doubles as the name of the missing callback: kUniform without one logs "LoopScrollView
// Init totalCount fail, OnUpdateItem, OnUpdateItem == null".
bool CountFormAccepts(const LoopScrollView::ItemTemplate& itemTemplate, bool hasCallback, std::string_view mode) {
    std::string prefix = "LoopScrollView Init totalCount fail, " + std::string(mode) + ", ";
    if (!itemTemplate) return Refused(prefix + "itemTemplate == null");
    if (!hasCallback) return Refused(prefix + std::string(mode) + " == null");
    return true;
}

// The list and array forms check their rows first, then what the count form
// checks, all before anything changes.
bool ListFormAccepts(const LoopScrollView::JsonList* list, const LoopScrollView::ItemTemplate& itemTemplate,
                     bool hasCallback, std::string_view mode) {
    if (!list) return Refused("LoopScrollView Init List<JsonData> fail, " + std::string(mode) + ", list == null");
    return CountFormAccepts(itemTemplate, hasCallback, mode);
}

bool ArrayFormAccepts(const JsonValue* jsonDataList, const LoopScrollView::ItemTemplate& itemTemplate,
                      bool hasCallback, std::string_view mode) {
    std::string prefix = mode == kUniform ? "LoopScrollView Init JsonData fail, " : "LoopScrollView Init fail, ";
    prefix += std::string(mode) + ", ";
    if (!jsonDataList) return Refused(prefix + "jsonDataList == null");
    if (!jsonDataList->is_array()) return Refused(prefix + "jsonDataList is not Array");
    return CountFormAccepts(itemTemplate, hasCallback, mode);
}

int CountOf(std::size_t size) {
    // Clamped before the cast, so a size beyond INT32_MAX does not become a negative count.
    return static_cast<int>(std::min<std::size_t>(size, INT32_MAX));
}

}  // namespace

LoopScrollView::~LoopScrollView() {
    // Items can outlive the view; clearing their back pointer leaves them nothing that dangles.
    for (LoopScrollViewItem* item : loopScrollViewItemList) item->loopScrollView = nullptr;
}

void LoopScrollView::Init(const ItemTemplate& source, int count, UpdateItemDelegate onUpdateItem) {
    if (!CountFormAccepts(source, static_cast<bool>(onUpdateItem), kUniform)) return;
    OnUpdateItem = std::make_shared<const UpdateItemDelegate>(std::move(onUpdateItem));
    // A negative count gives no extents here, while Build stores it as given; the row < totalCount
    // tests then match no row.
    itemHeightList.assign(static_cast<std::size_t>(std::max(count, 0)), ItemHeight);
    Build(source, count);
}

void LoopScrollView::Init(const ItemTemplate& source, const JsonList* rows, UpdateItemDelegate onUpdateItem) {
    if (!ListFormAccepts(rows, source, static_cast<bool>(onUpdateItem), kUniform)) return;
    JsonList copy = *rows;  // rows may be this view's own list
    jsonDataList.reset();
    list = std::move(copy);
    Init(source, CountOf(list->size()), std::move(onUpdateItem));
}

void LoopScrollView::Init(const ItemTemplate& source, const JsonValue* rows, UpdateItemDelegate onUpdateItem) {
    if (!ArrayFormAccepts(rows, source, static_cast<bool>(onUpdateItem), kUniform)) return;
    // Copied before anything is reset, since rows may point at this view's own jsonDataList, which
    // GetJsonDataList hands out.
    JsonValue copy = *rows;
    list.reset();
    jsonDataList = std::move(copy);
    Init(source, CountOf(jsonDataList->as_array().size()), std::move(onUpdateItem));
}

void LoopScrollView::Init(const ItemTemplate& source, int count, UpdateItemCustomHeightDelegate onUpdateItemCustomHeight) {
    if (!CountFormAccepts(source, static_cast<bool>(onUpdateItemCustomHeight), kMeasured)) return;
    OnUpdateItemCustomHeight = std::make_shared<const UpdateItemCustomHeightDelegate>(std::move(onUpdateItemCustomHeight));
    // Measuring needs the callback just stored and the rows already in place, and has to precede
    // Build, which sums the extents.
    Measure(source, count);
    Build(source, count);
}

void LoopScrollView::Init(const ItemTemplate& source, const JsonList* rows,
                          UpdateItemCustomHeightDelegate onUpdateItemCustomHeight) {
    if (!ListFormAccepts(rows, source, static_cast<bool>(onUpdateItemCustomHeight), kMeasured)) return;
    JsonList copy = *rows;
    jsonDataList.reset();
    list = std::move(copy);
    Init(source, CountOf(list->size()), std::move(onUpdateItemCustomHeight));
}

void LoopScrollView::Init(const ItemTemplate& source, const JsonValue* rows,
                          UpdateItemCustomHeightDelegate onUpdateItemCustomHeight) {
    if (!ArrayFormAccepts(rows, source, static_cast<bool>(onUpdateItemCustomHeight), kMeasured)) return;
    JsonValue copy = *rows;
    list.reset();
    jsonDataList = std::move(copy);
    Init(source, CountOf(jsonDataList->as_array().size()), std::move(onUpdateItemCustomHeight));
}

void LoopScrollView::SetTotalCount(int count, bool isKeepScrollValue) {
    KeepOffsetWhile(isKeepScrollValue, [&] {
        // A copy, because the template is passed on by reference and a callback may initialise the
        // view again, replacing the member in mid-call.
        ItemTemplate source = itemTemplate;
        // The measured form takes precedence when both callbacks are stored.
        if (OnUpdateItemCustomHeight) return Init(source, count, *OnUpdateItemCustomHeight);
        // Without a stored callback an empty delegate goes in, which Init refuses with an error
        // line.
        Init(source, count, OnUpdateItem ? *OnUpdateItem : UpdateItemDelegate());
    });
}

void LoopScrollView::SetList(const JsonList* newList, bool isKeepScrollValue) {
    KeepOffsetWhile(isKeepScrollValue, [&] {
        ItemTemplate source = itemTemplate;
        if (OnUpdateItemCustomHeight) return Init(source, newList, *OnUpdateItemCustomHeight);
        Init(source, newList, OnUpdateItem ? *OnUpdateItem : UpdateItemDelegate());
    });
}

void LoopScrollView::SetJsonDataList(const JsonValue* newJsonDataList, bool isKeepScrollValue) {
    KeepOffsetWhile(isKeepScrollValue, [&] {
        ItemTemplate source = itemTemplate;
        if (OnUpdateItemCustomHeight) return Init(source, newJsonDataList, *OnUpdateItemCustomHeight);
        Init(source, newJsonDataList, OnUpdateItem ? *OnUpdateItem : UpdateItemDelegate());
    });
}

void LoopScrollView::KeepOffsetWhile(bool isKeepScrollValue, const std::function<void()>& rebuild) {
    // Read before the rebuild, because Build puts the content back at {0, 0}.
    Vec2 kept = scrollRect ? scrollRect->ContentPosition() : Vec2{};
    rebuild();
    if (!isKeepScrollValue || !scrollRect) return;
    scrollRect->SetContentPosition(kept);
    // Build left the objects at the first rows, so they have to be recycled to the restored
    // offset.
    OnScroll();
}

// Needs extentSums to match itemHeightList, one entry longer. With Padding.top 5, Spacing 10 and
// three rows of 100, row 2 lies at 5 + 20 + 200 = 225. Row 3, the first past the end, lies at the
// full length of 335 plus the bottom padding, and row 5 another 200000 further.
float LoopScrollView::RowPosition(int row) const {
    // 64-bit products: the same values as 32-bit ones wherever those do not
    // overflow, and still ordered beyond, so the recycling loops always end.
    if (row < 0) return static_cast<float>(row * kOutsideStep);
    int n = static_cast<int>(itemHeightList.size());
    float start = static_cast<float>(IsVertical ? Padding.top : Padding.left);
    if (row < n) return start + Spacing * static_cast<float>(row) + extentSums[static_cast<std::size_t>(row)];
    float end = static_cast<float>(IsVertical ? Padding.bottom : Padding.right);
    float length = start + Spacing * static_cast<float>(n) + extentSums[static_cast<std::size_t>(n)] + end;
    if (row == n) return length;
    return length + static_cast<float>((static_cast<std::int64_t>(row) - n) * kOutsideStep);
}

// At most one of list and jsonDataList is set, as the Init of either kind resets the other. The
// pointer leads into the stored rows and ends with them.
const JsonValue* LoopScrollView::RowData(int row) const {
    if (row < 0) return nullptr;
    auto index = static_cast<std::size_t>(row);
    if (list) return index < list->size() ? &(*list)[index] : nullptr;
    if (jsonDataList && jsonDataList->is_array()) {
        const JsonArray& rows = jsonDataList->as_array();
        return index < rows.size() ? &rows[index] : nullptr;
    }
    return nullptr;
}

SceneNode* LoopScrollView::Content() const {
    return GetEngine().IsLiveNode(contentRectTransform) ? contentRectTransform : nullptr;
}

float LoopScrollView::ScrollOffset() const {
    SceneNode* content = Content();
    const RectTransform* rect = content ? content->Rect() : nullptr;
    if (!rect) return 0;
    // Scrolling forward raises the content's y but lowers its x, so x is negated: -250 means an
    // offset of 250.
    return IsVertical ? rect->anchoredPosition.y : -rect->anchoredPosition.x;
}

// Ends with the front object's row starting before the offset s and the next one at or after it.
// With rows of 100, Spacing 10, no padding and s = 250, row 2 (at 220) comes to the front, since
// row 3 starts at 330. An offset that is not finite, or an empty deque, ends both loops.
void LoopScrollView::OnScroll() {
    Held held = Hold();
    // The offset is read afresh each step: a fill callback may scroll.
    auto offset = [this](float& s) { return !loopScrollViewItemList.empty() && std::isfinite(s = ScrollOffset()); };
    std::uint64_t built = generation;
    auto& items = loopScrollViewItemList;
    float s = 0;
    while (offset(s) && RowPosition(items.front()->dataIndex + 1) < s) {
        LoopScrollViewItem* item = items.front();
        // Read before the pop, since with a single object front and back are the same.
        int row = items.back()->dataIndex + 1;
        items.pop_front();
        Show(*item, row);
        // After a rebuild the object may be gone and the deque holds new ones, so it must not be
        // pushed back.
        if (generation != built) return;
        items.push_back(item);
    }
    // Equality counts here, so at offset 0 without padding row 0 still pulls one object in front
    // of it. That object takes row -1 at -100000, stays hidden and ends the loop.
    while (offset(s) && RowPosition(items.front()->dataIndex) >= s) {
        LoopScrollViewItem* item = items.back();
        int row = items.front()->dataIndex - 1;
        items.pop_back();
        Show(*item, row);
        if (generation != built) return;
        items.push_front(item);
    }
}

void LoopScrollView::ScrollTo(int row) {
    if (!scrollRect || totalCount <= 0 || !Content()) return;
    const float width = static_cast<float>(Screen::Width()), height = static_cast<float>(Screen::Height());
    // Until the screen has a size, a 1080 by 1920 one stands in for the range.
    const Vec2 range = width > 0 && height > 0 ? scrollRect->ScrollRange(width, height)
                                               : scrollRect->ScrollRange(1080, 1920);
    // The row is clamped first, then its position: with a range of 9000, a row at 10890 scrolls to
    // 9000.
    const float s = std::clamp(RowPosition(std::clamp(row, 0, totalCount - 1)), 0.0f, IsVertical ? range.y : range.x);
    const Vec2 at = scrollRect->ContentPosition();
    // The inverse of ScrollOffset, with the other axis left where it is.
    scrollRect->SetContentPosition(IsVertical ? Vec2{at.x, s} : Vec2{-s, at.y});
    // The area notifies only a change; the window is made right either way.
    OnScroll();
}

int LoopScrollView::RowOf(const SceneNode& itemGo) const {
    for (LoopScrollViewItem* item : loopScrollViewItemList) {
        if (&item->Node() == &itemGo) return item->dataIndex >= 0 && item->dataIndex < totalCount ? item->dataIndex : -1;
    }
    return -1;
}

SceneNode* LoopScrollView::ItemOf(int row) const {
    if (row < 0 || row >= totalCount) return nullptr;
    for (LoopScrollViewItem* item : loopScrollViewItemList) {
        if (item->dataIndex == row) return &item->Node();
    }
    return nullptr;
}

// Places, shows or hides, then fills. The position is negative when vertical because y points up:
// a row at 225 gets {0, -225}. The callback may destroy the object, so callers check generation
// before using it again.
void LoopScrollView::Show(LoopScrollViewItem& item, int row) {
    SceneNode& node = item.Node();
    float at = RowPosition(row);
    node.EnsureRect().anchoredPosition = IsVertical ? Vec2{0, -at} : Vec2{at, 0};
    bool inList = row >= 0 && row < totalCount;
    node.SetActive(inList);
    // Set for rows outside the list too, as OnScroll counts on from it, and before Fill, which
    // reads it.
    item.dataIndex = row;
    if (inList) Fill(item, RowData(row));
}

LoopScrollView::Held LoopScrollView::Hold() const {
    return {OnUpdateItem, OnUpdateItemCustomHeight};
}

void LoopScrollView::Fill(LoopScrollViewItem& item, const JsonValue* data) {
    SceneNode& node = item.Node();
    int row = item.dataIndex;
    if (OnUpdateItem) (*OnUpdateItem)(node, row, data);
    if (OnUpdateItemCustomHeight) (*OnUpdateItemCustomHeight)(node, row, data, false);
}

void LoopScrollView::Forget(LoopScrollViewItem* item) {
    // Without this and the new generation, a running loop would go on using the lost object.
    std::erase(loopScrollViewItemList, item);
    ++generation;
}

void LoopScrollView::Connect() {
    if (isInit) return;
    scrollRect = Node().GetComponent<ScrollRect>();
    if (!scrollRect || !scrollRect->LiveContent()) return;
    // Set only once the area and its content exist, so earlier calls try again, and the listener
    // below is added once.
    isInit = true;
    if (CreateItemCount <= 0) {
        Log::Error("LoopScrollView Awake fail, CreateItemCount:" + std::to_string(CreateItemCount) +
                   ", CreateItemCount必须大于0");
        CreateItemCount = 25;
    }
    contentRectTransform = scrollRect->LiveContent();
    DestroyContentChildren();
    scrollRect->AddValueChangedListener([this](Vec2) { OnScroll(); });
}

void LoopScrollView::DestroyContentChildren() {
    SceneNode* content = Content();
    // Counts afresh each step and so relies on DestroyImmediate taking the child out at once.
    while (content && content->ChildCount() > 0) {
        GetEngine().DestroyImmediate(content->Child(content->ChildCount() - 1));
    }
}

// Makes one hidden probe object and has the callback measure each row on it in turn. RowData must
// already see the new rows. If no probe can be made, the extents stay empty.
void LoopScrollView::Measure(const ItemTemplate& source, int count) {
    itemHeightList.clear();
    Connect();
    SceneNode* content = Content();
    if (!content) return;  // Build reports it
    SceneNode* probe = source(*content);
    if (!probe) return;
    probe->SetActive(false);
    // Holds the callback, which may replace the member while it runs.
    Measured measure = OnUpdateItemCustomHeight;
    for (int row = 0; row < count; ++row) itemHeightList.push_back((*measure)(*probe, row, RowData(row), true));
    // The callback may have destroyed the probe itself.
    if (GetEngine().IsLiveNode(probe)) GetEngine().DestroyImmediate(probe);
}

// Extents of 100, 50 and 80 give 0, 100, 150, 230: each entry is where a row starts before padding
// and spacing, and the last is the total.
void LoopScrollView::SumExtents() {
    extentSums.assign(itemHeightList.size() + 1, 0.0f);
    for (std::size_t row = 0; row < itemHeightList.size(); ++row) {
        extentSums[row + 1] = extentSums[row] + itemHeightList[row];
    }
}

void LoopScrollView::Build(const ItemTemplate& source, int count) {
    if (!source) {
        Log::Error("LoopScrollView init fail, itemTemplate == null");
        return;
    }
    Connect();
    SceneNode* content = Content();
    if (!content) {
        Log::Error("LoopScrollView init fail, no scroll area with a content rectangle on " + Node().Name());
        return;
    }
    itemTemplate = source;
    totalCount = count;
    DestroyContentChildren();
    loopScrollViewItemList.clear();
    // The number of objects does not depend on the number of rows; those beyond the list are
    // hidden by Show.
    for (int k = 0; k < CreateItemCount; ++k) {
        SceneNode* node = itemTemplate(*content);
        if (!node) {
            Log::Error("LoopScrollView init fail, the item template made no object");
            // The view goes on with the objects made so far.
            break;
        }
        auto* item = node->GetComponent<LoopScrollViewItem>();
        if (!item) item = node->AddComponent<LoopScrollViewItem>();
        item->Init(this);
        loopScrollViewItemList.push_back(item);
    }
    // The new value also stops any outer loop whose callback led to this rebuild.
    std::uint64_t built = ++generation;
    Held held = Hold();
    // A copy: the callback may set itself again; it may also rebuild the view.
    if (const ItemCreated created = OnItemCreated) {
        for (std::size_t k = 0; k < loopScrollViewItemList.size(); ++k) {
            created(loopScrollViewItemList[k]->Node());
            if (generation != built) return;
        }
    }
    // Has to come before Show, which takes its positions from these sums.
    SumExtents();
    for (std::size_t k = 0; k < loopScrollViewItemList.size(); ++k) {
        Show(*loopScrollViewItemList[k], static_cast<int>(k));
        if (generation != built) return;
    }
    RectTransform& contentRect = content->EnsureRect();
    // RowPosition counts one Spacing per row, but n rows have n - 1 gaps: three rows of 100 with
    // Spacing 10 give 330 - 10 = 320.
    float length = RowPosition(static_cast<int>(itemHeightList.size())) - Spacing;
    (IsVertical ? contentRect.sizeDelta.y : contentRect.sizeDelta.x) = length;
    scrollRect->SetContentPosition({0, 0});
    // Called directly, as content already at {0, 0} brings no notification.
    OnScroll();
}

}  // namespace brindle
