/*
 * Tests a scrolling list that keeps a fixed set of item objects and moves them from row to row as
 * the content scrolls. A fixture builds the scroll area and the view, and records what the item
 * template makes and which rows the fill callback gets. Tests set the view's fields, call Init,
 * scroll or change the data, and compare the rows held with the expected ones. One rule runs
 * through the numbers: the window begins at the last row that starts strictly before the offset,
 * so at offset 0 it begins at the hidden row -1.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "platform/log/LogCapture.h"
#include "platform/ui/ScrollRect.h"
#include "ui/LoopScrollView.h"
#include "ui/LoopScrollViewItem.h"

namespace brindle {
namespace {

using JsonList = LoopScrollView::JsonList;

// A scroll area with its content and a list view on it; the template makes a
// bare rectangle named "Item".
class ListFixture {
public:
    // Init is left to the test, which first sets sizes, spacing and padding. Both callbacks hold
    // this, so a fixture must stay where it was built: the callbacks of a copy would still record
    // into the first one.
    explicit ListFixture(int createItemCount = 25) {
        root = t.engine().CreateNode("List");
        content = t.engine().CreateNode("Content", root);
        content->EnsureRect();
        scroll = root->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        view = root->AddComponent<LoopScrollView>();
        view->CreateItemCount = createItemCount;
        itemTemplate = [this](SceneNode& parent) {
            ++made;
            SceneNode* node = t.engine().CreateNode("Item", &parent);
            node->EnsureRect();
            return node;
        };
        fill = [this](SceneNode& item, int row, const JsonValue* data) {
            fills.push_back(row);
            filledNodes.push_back(&item);
            filledData.push_back(data ? Json::Serialize(*data) : "none");
        };
    }

    // Offsets count forward through the list. Moving forward lifts vertical content, so its y
    // grows, but pulls horizontal content to the left, so its x falls.
    void ScrollTo(float offset) {
        scroll->SetContentPosition(view->IsVertical ? Vec2{0, offset} : Vec2{-offset, 0});
    }
    std::vector<int> Window() const {
        std::vector<int> rows;
        for (LoopScrollViewItem* item : view->Items()) rows.push_back(item->GetDataIndex());
        return rows;
    }
    // Both ends are included: Range(-1, 3) is five rows.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> rows;
        for (int row = from; row <= to; ++row) rows.push_back(row);
        return rows;
    }
    // Every item object sits where its row belongs and is shown only for a row of the list.
    void ExpectPlacedByRow() const {
        // Only y is compared, so this suits vertical lists.
        for (LoopScrollViewItem* item : view->Items()) {
            int row = item->GetDataIndex();
            SceneNode& node = item->Node();
            EXPECT_EQ(node.Rect()->anchoredPosition.y, -view->RowPosition(row)) << "row " << row;
            EXPECT_EQ(node.ActiveSelf(), row >= 0 && row < view->GetTotalCount()) << "row " << row;
        }
    }
    float ContentLength() const { return view->IsVertical ? content->Rect()->sizeDelta.y : content->Rect()->sizeDelta.x; }

    test::TestEngine t;
    LogCapture log;
    SceneNode* root = nullptr;
    SceneNode* content = nullptr;
    ScrollRect* scroll = nullptr;
    LoopScrollView* view = nullptr;
    LoopScrollView::ItemTemplate itemTemplate;
    LoopScrollView::UpdateItemDelegate fill;
    int made = 0;
    std::vector<int> fills;
    std::vector<SceneNode*> filledNodes;
    std::vector<std::string> filledData;
};

// itemHeight is the extent along the scroll axis, so in a horizontal case it is the width of an
// item. contentLength is measured along the same axis.
struct LayoutCase {
    const char* name;
    bool vertical;
    RectOffset padding;
    float spacing;
    float itemHeight;
    int rows;
    std::vector<float> leadingEdges;  // rows 0, 1, 2, ...
    float contentLength;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LoopScrollViewLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LoopScrollViewLayout, RowsStartAtTheirLeadingEdgeAndTheContentIsAsLongAsTheList) {
    const LayoutCase& c = GetParam();
    ListFixture f;
    f.view->IsVertical = c.vertical;
    f.view->Padding = c.padding;
    f.view->Spacing = c.spacing;
    f.view->ItemHeight = c.itemHeight;
    f.view->Init(f.itemTemplate, c.rows, f.fill);
    for (std::size_t row = 0; row < c.leadingEdges.size(); ++row) {
        EXPECT_EQ(f.view->RowPosition(static_cast<int>(row)), c.leadingEdges[row]) << "row " << row;
    }
    EXPECT_EQ(f.ContentLength(), c.contentLength);
    // Rows outside the list are thrown far away instead of following on: 100000 for each row
    // before the first or past the position just after the last. With ten rows of 100 and spacing
    // 10, row 10 would stand at 1090 + 10 = 1100 and row 12 at 201100.
    EXPECT_EQ(f.view->RowPosition(-1), -100000);
    EXPECT_EQ(f.view->RowPosition(c.rows + 2), c.contentLength + c.spacing + 200000);
    for (LoopScrollViewItem* item : f.view->Items()) {
        int row = item->GetDataIndex();
        float at = f.view->RowPosition(row);
        // Vertical content runs downwards, so a row's distance becomes a negative y; sideways it
        // is a positive x.
        Vec2 expected = c.vertical ? Vec2{0, -at} : Vec2{at, 0};
        EXPECT_EQ(item->Node().Rect()->anchoredPosition, expected) << "row " << row;
    }
}

// Content length is start padding, extents, a spacing between rows and end padding: 10 * 100 + 9 *
// 10 = 1090, and 20 + 4 * 50 + 3 * 5 + 30 = 265 for the horizontal case. One spacing is taken off
// even with no rows, so paddings of 12 and 8 give 20 - 10 = 10. The paddings 3 and 4 lie across
// the scroll axis and must not show up.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopScrollViewLayout,
    ::testing::Values(
        LayoutCase{"TenRowsOf100WithSpacing10", true, {}, 10, 100, 10, {0, 110, 220, 330}, 1090},
        LayoutCase{"PaddingBeforeAndAfter", true, {3, 4, 20, 30}, 10, 100, 10, {20, 130, 240}, 1140},
        LayoutCase{"HorizontalUsesLeftAndRightPadding", false, {20, 30, 3, 4}, 5, 50, 4, {20, 75, 130, 185}, 265},
        LayoutCase{"NoRowsIsBothPaddingsLessOneSpacing", true, {0, 0, 12, 8}, 10, 100, 0, {}, 10},
        LayoutCase{"NoRowsNoPaddingIsMinusTheSpacing", true, {}, 10, 100, 0, {}, -10}),
    [](const auto& param) { return std::string(param.param.name); });

// The running sums give, bit for bit, what walking the extents for every row
// gives: start padding plus spacing times the row plus rows 0 .. i-1 in order.
TEST(LoopScrollViewPositions, RunningSumsEqualTheWalkOverTheExtentsForEveryRow) {
    ListFixture f;
    f.view->Padding = {0, 0, 7, 9};
    f.view->Spacing = 2.3f;
    std::vector<float> extents;
    // Fractions that floats cannot hold exactly make the additions round, so a sum taken in
    // another order could end in other bits.
    for (int row = 0; row < 20000; ++row) extents.push_back(10.0f + 0.37f * static_cast<float>(row % 97) + 1e-3f * row);
    f.view->Init(f.itemTemplate, static_cast<int>(extents.size()),
                 LoopScrollView::UpdateItemCustomHeightDelegate(
                     [&](SceneNode&, int row, const JsonValue*, bool calc) { return calc ? extents[row] : 0.0f; }));
    // The slow reference. It adds extents from row 0 upwards in float, then puts padding and
    // spacing on in one expression; the order matters, as the results are compared bit by bit.
    auto walk = [&](int row) {
        float extentsBefore = 0;
        for (int k = 0; k < row && k < static_cast<int>(extents.size()); ++k) extentsBefore += extents[k];
        int n = static_cast<int>(extents.size());
        // Spacing stops counting at row n, the end padding joins from row n on, and each row past
        // n adds 100000.
        float at = 7.0f + f.view->Spacing * static_cast<float>(std::min(row, n)) + extentsBefore;
        if (row >= n) at += 9.0f;
        if (row > n) at += static_cast<float>((row - n) * 100000);
        return at;
    };
    int n = static_cast<int>(extents.size());
    // Takes rows on both sides of the end, where the formula changes, up to n + 24, the furthest
    // that 25 objects reach when the window starts at n.
    for (int row : {0, 1, 2, 99, 1234, 9999, 19998, n - 1, n, n + 1, n + 24}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.view->RowPosition(row)), std::bit_cast<std::uint32_t>(walk(row)))
            << "row " << row;
    }
    // The position of row n includes a spacing after the last row, which the content length leaves
    // out.
    EXPECT_EQ(f.ContentLength(), walk(n) - f.view->Spacing);
}

TEST(LoopScrollViewWindow, RightAfterInitOneObjectIsParkedHiddenAtRowMinusOne) {
    ListFixture f;
    f.view->ItemHeight = 100;
    f.view->Spacing = 10;
    f.view->Init(f.itemTemplate, 100, f.fill);
    // No row of the list starts before offset 0, so the first of the 25 objects waits at row -1
    // and the others hold rows 0 to 23.
    EXPECT_EQ(f.Window(), ListFixture::Range(-1, 23));
    EXPECT_FALSE(f.view->Items().front()->Node().ActiveSelf());
    f.ExpectPlacedByRow();
    EXPECT_EQ(f.made, 25);
    EXPECT_EQ(f.content->ChildCount(), 25u);

    f.fills.clear();
    // Row 0 starts before offset 1, so the parked object is no longer needed in front and moves to
    // the back as row 24. The other 24 objects keep their rows and are not filled again.
    f.ScrollTo(1);
    EXPECT_EQ(f.Window(), ListFixture::Range(0, 24));
    EXPECT_EQ(f.fills, std::vector<int>{24});
    EXPECT_TRUE(f.view->Items().back()->Node().ActiveSelf());
    f.ExpectPlacedByRow();
}

struct JumpCase {
    const char* name;
    int rows;
    float offset;
    std::vector<int> window;
};

void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.name; }

class LoopScrollViewJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(LoopScrollViewJump, OneEventRecyclesObjectsUntilTheWindowCoversTheOffset) {
    const JumpCase& c = GetParam();
    ListFixture f(5);
    f.view->ItemHeight = 100;
    f.view->Spacing = 10;
    f.view->Init(f.itemTemplate, c.rows, f.fill);
    f.made = 0;
    f.ScrollTo(c.offset);
    EXPECT_EQ(f.Window(), c.window);
    EXPECT_EQ(f.made, 0) << "scrolling made objects";
    EXPECT_EQ(f.content->ChildCount(), 5u);
    f.ExpectPlacedByRow();
    for (int row : f.fills) EXPECT_LT(row, c.rows) << "filled a row beyond the end";
}

// Rows start 110 apart. Row 500 starts at 55000, so offset 55005 begins the window at 500 but
// 55000 itself at 499. With 30 rows, offset 3130 lies between row 28 at 3080 and row 29 at 3190.
// For 1e7, row 30 stands at 3300 and each further row 100000 on, so row 129 at 9903300 is the last
// before the offset; these large steps keep the walk short.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopScrollViewJump,
    ::testing::Values(
        JumpCase{"ManyRowsForward", 1000, 110 * 500 + 5, {500, 501, 502, 503, 504}},
        JumpCase{"ExactlyOnARowEdgeKeepsTheRowBefore", 1000, 110 * 500, {499, 500, 501, 502, 503}},
        JumpCase{"PastTheEndHidesTheRowsBeyondIt", 30, 110 * 28 + 50, {28, 29, 30, 31, 32}},
        JumpCase{"FarBeyondTheEndStops", 30, 1e7f, {129, 130, 131, 132, 133}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LoopScrollViewWindow, AJumpBackToTheStartParksOneObjectAgain) {
    ListFixture f(5);
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 1000, f.fill);
    f.ScrollTo(50000);
    f.ScrollTo(0);
    EXPECT_EQ(f.Window(), ListFixture::Range(-1, 3));
    f.ExpectPlacedByRow();
}

TEST(LoopScrollViewWindow, AnEndlessOffsetIsIgnored) {
    ListFixture f(5);
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 10, f.fill);
    // No row can start before this offset, so a walk towards it would not end; the window must
    // stay as Init left it.
    f.ScrollTo(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(f.Window(), ListFixture::Range(-1, 3));
    // Far before the start, beyond where 32-bit row products wrap: a long walk back, but it ends.
    f.ScrollTo(-3e9f);
    // Row -30001 stands at -3000100000, the first position before -3e9, since row -30000 is
    // exactly on it. A 32-bit int holds the product row * 100000 only down to row -21474.
    EXPECT_EQ(f.view->Items().front()->GetDataIndex(), -30001);
}

class LoopScrollViewKeep : public ::testing::TestWithParam<bool> {};

TEST_P(LoopScrollViewKeep, SetTotalCountRebuildsAndKeepsTheOffsetOnlyWhenAsked) {
    bool keep = GetParam();
    ListFixture f(5);
    f.view->ItemHeight = 100;
    JsonList rows{JsonValue("a"), JsonValue("b")};
    // This first Init stores a list; the next one sets a plain count. The check on GetList below
    // then shows that neither the count form nor SetTotalCount clears it.
    f.view->Init(f.itemTemplate, &rows, f.fill);
    f.view->Init(f.itemTemplate, 1000, f.fill);
    f.ScrollTo(3050);
    f.made = 0;
    f.view->SetTotalCount(2000, keep);
    // Five objects made and still only five children: the old ones are destroyed and replaced.
    EXPECT_EQ(f.made, 5);
    EXPECT_EQ(f.content->ChildCount(), 5u);
    EXPECT_EQ(f.view->GetTotalCount(), 2000);
    EXPECT_EQ(f.ContentLength(), 200000);
    ASSERT_NE(f.view->GetList(), nullptr) << "SetTotalCount dropped the list";
    EXPECT_EQ(f.scroll->ContentPosition().y, keep ? 3050 : 0);
    EXPECT_EQ(f.Window(), keep ? ListFixture::Range(30, 34) : ListFixture::Range(-1, 3));
    f.ExpectPlacedByRow();
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopScrollViewKeep, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Keep" : "BackToStart"; });

TEST(LoopScrollViewData, NoRowsHidesEveryObjectAndFillsNothing) {
    ListFixture f;
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 0, f.fill);
    EXPECT_EQ(f.view->Items().size(), 25u);
    for (LoopScrollViewItem* item : f.view->Items()) EXPECT_FALSE(item->Node().ActiveSelf());
    EXPECT_TRUE(f.fills.empty());
    f.ScrollTo(500);
    EXPECT_TRUE(f.fills.empty());
}

TEST(LoopScrollViewData, FewerRowsThanObjectsFillsOnlyTheRowsAndHidesTheRest) {
    ListFixture f;
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 3, f.fill);
    EXPECT_EQ(f.fills, (std::vector<int>{0, 1, 2}));
    f.ExpectPlacedByRow();
    int shown = 0;
    for (LoopScrollViewItem* item : f.view->Items()) shown += item->Node().ActiveSelf();
    EXPECT_EQ(shown, 3);
}

TEST(LoopScrollViewData, RowsGetTheirElementOfTheListOrArrayAndNoneBeyondIt) {
    ListFixture f(4);
    f.view->ItemHeight = 10;
    JsonValue array = Json::Parse(R"([{"w":"cat"},{"w":"dog"},7])");
    f.view->Init(f.itemTemplate, array.is_array() ? &array : nullptr, f.fill);
    EXPECT_EQ(f.filledData, (std::vector<std::string>{R"({"w":"cat"})", R"({"w":"dog"})", "7"}));
    EXPECT_EQ(f.view->GetList(), nullptr);
    ASSERT_NE(f.view->GetJsonDataList(), nullptr);
    EXPECT_EQ(f.view->RowData(3), nullptr);

    JsonList rows{JsonValue("x"), JsonValue("y")};
    f.filledData.clear();
    // Setting a list clears the array given before and takes the list's length as the row count.
    f.view->SetList(&rows, false);
    EXPECT_EQ(f.filledData, (std::vector<std::string>{R"("x")", R"("y")"}));
    EXPECT_EQ(f.view->GetJsonDataList(), nullptr);
    EXPECT_EQ(f.view->GetTotalCount(), 2);

    f.filledData.clear();
    f.view->SetTotalCount(3, false);  // one more row than the list holds
    EXPECT_EQ(f.filledData, (std::vector<std::string>{R"("x")", R"("y")", "none"}));
}

TEST(LoopScrollViewData, MeasuredRowsAreMeasuredOnceOnAHiddenProbeThenFilled) {
    ListFixture f(3);
    std::vector<std::pair<int, bool>> calls;
    std::vector<bool> probeActive;
    SceneNode* probe = nullptr;
    f.view->Spacing = 1;
    f.view->Init(f.itemTemplate, 4,
                 LoopScrollView::UpdateItemCustomHeightDelegate(
                     [&](SceneNode& node, int row, const JsonValue*, bool calc) {
                         calls.emplace_back(row, calc);
                         if (calc) {
                             probe = &node;
                             probeActive.push_back(node.ActiveSelf());
                         }
                         return 10.0f * static_cast<float>(row + 1);
                     }));
    // All four rows are measured first, since a row's position needs the extents of the rows
    // before it; only then are the three objects filled.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}, {3, true}, {0, false}, {1, false}, {2, false}}));
    EXPECT_EQ(probeActive, std::vector<bool>(4, false));
    EXPECT_EQ(f.content->ChildCount(), 3u) << "the probe is gone";
    EXPECT_EQ(f.view->ItemHeights(), (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(f.view->RowPosition(3), 63);  // 10 + 20 + 30 and three spacings
    EXPECT_EQ(f.ContentLength(), 103);
    // Three items and one probe: the probe comes from the same template and so is counted.
    EXPECT_EQ(f.made, 4);
}

TEST(LoopScrollViewData, ACallbackStoredByOneFormIsKeptByAnotherAndBothFill) {
    ListFixture f(2);
    std::vector<int> measuredFills;
    f.view->ItemHeight = 5;
    f.view->Init(f.itemTemplate, 2, f.fill);
    f.fills.clear();
    // The plain callback from the first Init is not passed again, yet it must still be called
    // along with the measured one.
    f.view->Init(f.itemTemplate, 2,
                 LoopScrollView::UpdateItemCustomHeightDelegate([&](SceneNode&, int row, const JsonValue*, bool calc) {
                     if (!calc) measuredFills.push_back(row);
                     return 5.0f;
                 }));
    EXPECT_EQ(f.fills, (std::vector<int>{0, 1}));
    EXPECT_EQ(measuredFills, (std::vector<int>{0, 1}));
    f.fills.clear();
    measuredFills.clear();
    f.view->SetTotalCount(3, false);  // measured form, as one is set
    // Heights for three rows show that the measured path ran. Only rows 0 and 1 are filled,
    // because there are two objects.
    EXPECT_EQ(f.view->ItemHeights().size(), 3u);
    EXPECT_EQ(f.fills, (std::vector<int>{0, 1}));
    EXPECT_EQ(measuredFills, (std::vector<int>{0, 1}));
}

TEST(LoopScrollViewData, AnItemGivenARowFillsOnlyForRowsOfTheList) {
    ListFixture f(2);
    f.view->ItemHeight = 10;
    f.view->Init(f.itemTemplate, 5, f.fill);
    LoopScrollViewItem* item = f.view->Items().back();
    f.fills.clear();
    JsonValue data("word");
    // Row 4 is the last of five, so 5 and -1 fall just outside at either end and must not reach
    // the callback.
    for (int row : {4, 5, -1, 0}) item->SetDataIndex(row, &data);
    EXPECT_EQ(f.fills, (std::vector<int>{4, 0}));
    EXPECT_EQ(item->GetDataIndex(), 0);
    EXPECT_EQ(f.filledData.back(), R"("word")");
    EXPECT_EQ(item->Owner(), f.view);
}

// call is a plain function pointer, so the lambdas in the table cannot capture; they reach the
// view through the fixture and the data through the globals below.
struct RefusalCase {
    const char* name;
    void (*call)(ListFixture&);
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

LoopScrollView::UpdateItemCustomHeightDelegate Measured(ListFixture&) {
    return [](SceneNode&, int, const JsonValue*, bool) { return 1.0f; };
}
JsonValue gObject = Json::Parse(R"({"rows":[1,2]})");
JsonList gRows{JsonValue(1)};

class LoopScrollViewRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LoopScrollViewRefusal, AWrongArgumentIsLoggedAndLeavesTheViewAsItWas) {
    const RefusalCase& c = GetParam();
    ListFixture f(3);
    f.view->ItemHeight = 10;
    f.view->Init(f.itemTemplate, 7, f.fill);
    std::vector<SceneNode*> before;
    for (auto* item : f.view->Items()) before.push_back(&item->Node());
    f.log.Clear();
    c.call(f);
    EXPECT_EQ(f.log.Count(LogLevel::Error, c.message), 1) << "wanted: " << c.message;
    EXPECT_EQ(f.log.Lines().size(), 1u);
    EXPECT_EQ(f.view->GetTotalCount(), 7);
    EXPECT_EQ(f.view->GetList(), nullptr);
    EXPECT_EQ(f.view->GetJsonDataList(), nullptr);
    std::vector<SceneNode*> after;
    for (auto* item : f.view->Items()) after.push_back(&item->Node());
    // The same nodes in the same order mean that nothing was rebuilt, as a rebuild makes new ones.
    EXPECT_EQ(after, before);
}

// The casts choose between the list and array overloads, which a bare null pointer would fit
// equally. Empty braces or a default-built delegate stand for a missing template or callback. A
// good list without a template reports the message of the count form, and SetJsonDataList reports
// that of the plain form, because the view was set up with the plain callback.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopScrollViewRefusal,
    ::testing::Values(
        RefusalCase{"CountNoTemplate", [](ListFixture& f) { f.view->Init({}, 3, f.fill); },
                    "LoopScrollView Init totalCount fail, OnUpdateItem, itemTemplate == null"},
        RefusalCase{"CountNoCallback",
                    [](ListFixture& f) { f.view->Init(f.itemTemplate, 3, LoopScrollView::UpdateItemDelegate()); },
                    "LoopScrollView Init totalCount fail, OnUpdateItem, OnUpdateItem == null"},
        RefusalCase{"ListMissing",
                    [](ListFixture& f) { f.view->Init(f.itemTemplate, static_cast<const JsonList*>(nullptr), f.fill); },
                    "LoopScrollView Init List<JsonData> fail, OnUpdateItem, list == null"},
        RefusalCase{"ListNoTemplate", [](ListFixture& f) { f.view->Init({}, &gRows, f.fill); },
                    "LoopScrollView Init totalCount fail, OnUpdateItem, itemTemplate == null"},
        RefusalCase{"ArrayMissing",
                    [](ListFixture& f) { f.view->Init(f.itemTemplate, static_cast<const JsonValue*>(nullptr), f.fill); },
                    "LoopScrollView Init JsonData fail, OnUpdateItem, jsonDataList == null"},
        RefusalCase{"ArrayIsAnObject", [](ListFixture& f) { f.view->Init(f.itemTemplate, &gObject, f.fill); },
                    "LoopScrollView Init JsonData fail, OnUpdateItem, jsonDataList is not Array"},
        RefusalCase{"MeasuredCountNoTemplate", [](ListFixture& f) { f.view->Init({}, 3, Measured(f)); },
                    "LoopScrollView Init totalCount fail, OnUpdateItemCustomHeight, itemTemplate == null"},
        RefusalCase{"MeasuredCountNoCallback",
                    [](ListFixture& f) {
                        f.view->Init(f.itemTemplate, 3, LoopScrollView::UpdateItemCustomHeightDelegate());
                    },
                    "LoopScrollView Init totalCount fail, OnUpdateItemCustomHeight, OnUpdateItemCustomHeight == null"},
        RefusalCase{"MeasuredListMissing",
                    [](ListFixture& f) {
                        f.view->Init(f.itemTemplate, static_cast<const JsonList*>(nullptr), Measured(f));
                    },
                    "LoopScrollView Init List<JsonData> fail, OnUpdateItemCustomHeight, list == null"},
        RefusalCase{"MeasuredArrayMissing",
                    [](ListFixture& f) {
                        f.view->Init(f.itemTemplate, static_cast<const JsonValue*>(nullptr), Measured(f));
                    },
                    "LoopScrollView Init fail, OnUpdateItemCustomHeight, jsonDataList == null"},
        RefusalCase{"MeasuredArrayIsAnObject", [](ListFixture& f) { f.view->Init(f.itemTemplate, &gObject, Measured(f)); },
                    "LoopScrollView Init fail, OnUpdateItemCustomHeight, jsonDataList is not Array"},
        RefusalCase{"SetJsonDataListIsAnObject", [](ListFixture& f) { f.view->SetJsonDataList(&gObject, true); },
                    "LoopScrollView Init JsonData fail, OnUpdateItem, jsonDataList is not Array"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LoopScrollViewLifecycle, ACreateItemCountOfZeroIsReplacedBy25AfterAnError) {
    test::TestEngine t;
    LogCapture log;
    SceneNode* root = t.engine().CreateNode("List");
    root->SetActive(false);  // not connected until it wakes, as a template is built
    SceneNode* content = t.engine().CreateNode("Content", root);
    t.engine().CreateNode("LeftOver", content);
    root->AddComponent<ScrollRect>()->content = content;
    auto* view = root->AddComponent<LoopScrollView>();
    // Has to be set before the node wakes, as the check runs while waking.
    view->CreateItemCount = 0;
    root->SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Error, "LoopScrollView Awake fail, CreateItemCount:0, CreateItemCount必须大于0"), 1);
    EXPECT_EQ(view->CreateItemCount, 25);
    EXPECT_EQ(content->ChildCount(), 0u) << "connecting keeps what the content held";
}

TEST(LoopScrollViewLifecycle, WithoutAScrollAreaInitIsAnErrorNotACrash) {
    test::TestEngine t;
    LogCapture log;
    SceneNode* root = t.engine().CreateNode("Bare");
    auto* view = root->AddComponent<LoopScrollView>();
    // The node has no ScrollRect, so there is nowhere to put items. Template and callback are both
    // given, which leaves that as the sole cause of the error.
    view->Init([&](SceneNode& parent) { return t.engine().CreateNode("Item", &parent); }, 3,
               [](SceneNode&, int, const JsonValue*) {});
    EXPECT_EQ(log.Count(LogLevel::Error, "LoopScrollView init fail, no scroll area with a content rectangle on Bare"), 1);
    EXPECT_TRUE(view->Items().empty());
}

TEST(LoopScrollViewLifecycle, AFillCallbackThatRebuildsOrDestroysEndsTheLoopSafely) {
    ListFixture f(5);
    f.view->ItemHeight = 100;
    bool rebuilt = false, destroy = false;
    // Both flags are off at first. The rebuild replaces the objects that the scroll loop is
    // stepping through while that loop is still on the stack, and the rebuilt flag keeps it from
    // happening twice.
    f.view->Init(f.itemTemplate, 1000, [&](SceneNode& node, int row, const JsonValue*) {
        if (row == 300 && !rebuilt) {
            rebuilt = true;
            f.view->SetTotalCount(50, false);
        }
        if (row == 20 && destroy) f.t.engine().DestroyImmediate(&node);
    });
    // Recycling passes through the rows on the way, so row 300 gets filled although the target is
    // row 400.
    f.ScrollTo(100 * 400);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(f.view->GetTotalCount(), 50);
    destroy = true;
    f.ScrollTo(100 * 18);  // row 20's object destroys itself while being filled
    EXPECT_EQ(f.view->Items().size(), 4u);
    f.ScrollTo(100 * 40);
    for (auto* item : f.view->Items()) EXPECT_TRUE(f.t.engine().IsLiveNode(&item->Node()));
    // Must stay the last step, since the fixture's pointers to the nodes and the view are stale
    // afterwards.
    f.t.engine().DestroyImmediate(f.root);  // view and items go together
}

TEST(LoopScrollViewLifecycle, ItemObjectsDestroyedFromOutsideLeaveTheWindow) {
    ListFixture f(5);
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 100, f.fill);
    // Takes the middle object, so the view has to close a gap instead of losing an end.
    f.t.engine().DestroyImmediate(&f.view->Items()[2]->Node());
    EXPECT_EQ(f.view->Items().size(), 4u);
    f.ScrollTo(2000);
    f.ExpectPlacedByRow();
}

// Script code may destroy the content the area names: the area and the list then
// hold nothing to move or fill, and a later Init says so instead of building on it.
TEST(LoopScrollViewLifecycle, AContentDestroyedFromOutsideIsNeitherScrolledNorBuiltOn) {
    ListFixture f(5);
    f.view->ItemHeight = 100;
    f.view->Init(f.itemTemplate, 100, f.fill);
    f.t.engine().DestroyImmediate(f.content);
    // From here f.content is stale, so the test asks the scroll area and the view instead.
    EXPECT_EQ(f.scroll->LiveContent(), nullptr);
    EXPECT_TRUE(f.view->Items().empty()) << "the item objects went with their parent";
    f.fills.clear();
    // Without live content there is nothing to move, so the position reads 0 and no row is filled.
    f.ScrollTo(2000);
    EXPECT_EQ(f.scroll->ContentPosition().y, 0);
    f.view->Init(f.itemTemplate, 100, f.fill);
    EXPECT_EQ(f.log.Count(LogLevel::Error, "LoopScrollView init fail, no scroll area with a content rectangle on List"), 1);
    EXPECT_TRUE(f.fills.empty());
}

}  // namespace
}  // namespace brindle
