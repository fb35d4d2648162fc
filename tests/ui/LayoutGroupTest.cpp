/*
 * Checks where row, column and grid layout groups put their children, and when a group lays out
 * again. Tests build a group under a canvas, add children, force a rebuild or run frames, then
 * compare the children's resolved rectangles with cells worked out by hand. Rows and grids are
 * driven by tables, whose entries change the group after the shared settings and before the
 * rebuild.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "ui/ContentSizeFitter.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutRebuilder.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {
namespace {

// A child's place inside its group, from the group's top-left corner (x right, y down), and its size.
struct Cell {
    float x, y, width, height;
};

// With no screen the canvas is 1080 x 1920 design units.
class LayoutTest : public ::testing::Test {
protected:
    SceneNode* Node(const char* name, SceneNode* parent, Vec2 size) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect().sizeDelta = size;
        return node;
    }
    std::vector<SceneNode*> Children(SceneNode* group, int count, Vec2 size) {
        std::vector<SceneNode*> made;
        for (int i = 0; i < count; ++i) made.push_back(Node(("C" + std::to_string(i)).c_str(), group, size));
        return made;
    }
    // Turns two design rectangles, whose y grows upwards, into a distance down from the group's
    // top edge: top of the group less top of the child. A group at y 100 and 200 high with a child
    // at y 245 and 50 high gives 300 - 295 = 5. Both nodes must resolve to a rectangle, as both
    // results are dereferenced.
    Cell CellOf(SceneNode* child) {
        const UiRect group = *UiLayout::DesignRect(*child->Parent(), 1080, 1920);
        const UiRect rect = *UiLayout::DesignRect(*child, 1080, 1920);
        return {rect.x - group.x, (group.y + group.height) - (rect.y + rect.height), rect.width, rect.height};
    }
    // A wrong number of children ends only this helper, since a gtest ASSERT returns from the
    // function it stands in; the calling test goes on. The tolerance of 0.01 lets thirds be
    // written with two decimals, such as 123.33.
    void ExpectCells(const std::vector<SceneNode*>& children, const std::vector<Cell>& expected, const char* what) {
        ASSERT_EQ(children.size(), expected.size()) << what;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Cell got = CellOf(children[i]);
            EXPECT_NEAR(got.x, expected[i].x, 0.01) << what << ", child " << i;
            EXPECT_NEAR(got.y, expected[i].y, 0.01) << what << ", child " << i;
            EXPECT_NEAR(got.width, expected[i].width, 0.01) << what << ", child " << i;
            EXPECT_NEAR(got.height, expected[i].height, 0.01) << what << ", child " << i;
        }
    }

    test::TestEngine t;
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
};

// A case gets the children by reference, so it can add components to them or take some out of the
// list that is checked.
struct RowCase {
    const char* name;
    std::function<void(HorizontalOrVerticalLayoutGroup&, std::vector<SceneNode*>&)> setUp;
    std::vector<Cell> expected;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowLayoutTest : public LayoutTest, public ::testing::WithParamInterface<RowCase> {};

// Three children of 100 x 50 in a row of 400 x 200, padding 5, spacing 10,
// sizes left to the children unless a case says otherwise.
TEST_P(RowLayoutTest, PlacesChildren) {
    const RowCase& c = GetParam();
    SceneNode* row = Node("Row", canvas, {400, 200});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->padding = {5, 5, 5, 5};
    group->spacing = 10;
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    std::vector<SceneNode*> children = Children(row, 3, {100, 50});
    c.setUp(*group, children);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    ExpectCells(children, c.expected, c.name);
}

LayoutElement* Element(SceneNode* node, float min, float preferred) {
    auto* element = node->AddComponent<LayoutElement>();
    element->minWidth = min;
    element->preferredWidth = preferred;
    return element;
}

using Group = HorizontalOrVerticalLayoutGroup;
using Nodes = std::vector<SceneNode*>;

// The room inside the padding is 390 x 190, and three children with two gaps take 320, which
// leaves 70 across and 140 down. Centred, the first child starts at 5 + 70/2 = 40 and 5 + 140/2 =
// 75; at the lower right it starts at 5 + 70 = 75 and 5 + 140 = 145.
const RowCase kRows[] = {
    {"UpperLeft", [](Group&, Nodes&) {}, {{5, 5, 100, 50}, {115, 5, 100, 50}, {225, 5, 100, 50}}},
    {"MiddleCenter", [](Group& g, Nodes&) { g.childAlignment = TextAlignment::MiddleCenter; },
     {{40, 75, 100, 50}, {150, 75, 100, 50}, {260, 75, 100, 50}}},
    {"LowerRight", [](Group& g, Nodes&) { g.childAlignment = TextAlignment::LowerRight; },
     {{75, 145, 100, 50}, {185, 145, 100, 50}, {295, 145, 100, 50}}},
    {"ExpandedWithoutControlCentresInWiderCells",
     [](Group& g, Nodes&) {
         // Expansion without control widens the cell and not the child. A child of 100 in a cell
         // of 123.33 sits 11.67 in from its left edge: 5 + 11.67 = 16.67, and the next cell starts
         // 133.33 later.
         g.childForceExpandWidth = true;
         g.childAlignment = TextAlignment::UpperCenter;
     },
     // Cells of 100 + 70/3 each.
     {{16.67f, 5, 100, 50}, {150, 5, 100, 50}, {283.33f, 5, 100, 50}}},
    {"ControlledAndExpandedShareTheRoom",
     [](Group& g, Nodes&) {
         g.childControlWidth = g.childControlHeight = true;
         g.childForceExpandWidth = g.childForceExpandHeight = true;
     },
     {{5, 5, 123.33f, 190}, {138.33f, 5, 123.33f, 190}, {271.67f, 5, 123.33f, 190}}},
    {"ControlledPreferredWidthsAlignedRight",
     [](Group& g, Nodes& children) {
         // The children shrink from 100 to their preferred 80, so the row takes 240 + 20 = 260 of
         // 390 and the 130 left over moves it from 5 to 135.
         g.childControlWidth = true;
         g.childAlignment = TextAlignment::UpperRight;
         for (SceneNode* child : children) Element(child, -1, 80);
     },
     {{135, 5, 80, 50}, {225, 5, 80, 50}, {315, 5, 80, 50}}},
    {"TooLittleRoomShrinksBetweenMinAndPreferred",
     [](Group& g, Nodes& children) {
         // Each child gets 50 + (200 - 50) * 220/450 = 123.33, which fills the row exactly.
         g.childControlWidth = true;
         for (SceneNode* child : children) Element(child, 50, 200);
     },
     // min total 180, preferred 630: 220/450 of the way.
     {{5, 5, 123.33f, 50}, {138.33f, 5, 123.33f, 50}, {271.67f, 5, 123.33f, 50}}},
    {"FlexibleWeightsSplitTheSurplus",
     [](Group& g, Nodes& children) {
         // The weights add up to 4, so one share is 70 / 4 = 17.5. The middle child has weight 0
         // and keeps 100, and the third starts at 132.5 + 100 + 10 = 242.5.
         g.childControlWidth = true;
         Element(children[0], -1, 100)->flexibleWidth = 1;
         Element(children[1], -1, 100)->flexibleWidth = 0;
         Element(children[2], -1, 100)->flexibleWidth = 3;
     },
     // Surplus 400 - 330 = 70: 17.5 and 52.5.
     {{5, 5, 117.5f, 50}, {132.5f, 5, 100, 50}, {242.5f, 5, 152.5f, 50}}},
    {"InactiveAndIgnoredChildrenAreLeftOut",
     [](Group&, Nodes& children) {
         children[0]->SetActive(false);
         children[1]->AddComponent<LayoutElement>()->ignoreLayout = true;
         // The two left-out children leave the checked list, so the one that remains must stand
         // where a first child would, with no gap kept for the others.
         children.erase(children.begin(), children.begin() + 2);
     },
     {{5, 5, 100, 50}}},
};

INSTANTIATE_TEST_SUITE_P(Horizontal, RowLayoutTest, ::testing::ValuesIn(kRows),
                         [](const auto& param) { return std::string(param.param.name); });

// Control and expansion across are left at their defaults; only the height settings are turned
// off. The children therefore go from 100 to 400 - 10 = 390 wide, keep their height of 50, and
// start 50 + 10 = 60 apart.
TEST_F(LayoutTest, AVerticalGroupStacksFromTheTopAndStretchesAcross) {
    SceneNode* column = Node("Column", canvas, {400, 400});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->padding = {5, 5, 5, 5};
    group->spacing = 10;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    std::vector<SceneNode*> children = Children(column, 3, {100, 50});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    ExpectCells(children, {{5, 5, 390, 50}, {5, 65, 390, 50}, {5, 125, 390, 50}}, "stacked, full width");
    // Pivots do not move the cells.
    children[1]->Rect()->pivot = {0, 0};
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    ExpectCells(children, {{5, 5, 390, 50}, {5, 65, 390, 50}, {5, 125, 390, 50}}, "a child with another pivot");
}

struct GridCase {
    const char* name;
    std::function<void(GridLayoutGroup&)> setUp;
    int count;
    std::vector<Vec2> expected;  // top-left corners; every cell 100 x 100
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class GridLayoutTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

// Cells of 100 x 100 with spacing 10 and padding 5 in 400 x 400: three columns fit.
TEST_P(GridLayoutTest, PlacesCells) {
    const GridCase& c = GetParam();
    SceneNode* grid = Node("Grid", canvas, {400, 400});
    auto* group = grid->AddComponent<GridLayoutGroup>();
    group->padding = {5, 5, 5, 5};
    group->spacing = {10, 10};
    c.setUp(*group);
    // Made 30 x 30 so that the expected 100 x 100 can only come from the grid's cells and not from
    // the children.
    std::vector<SceneNode*> children = Children(grid, c.count, {30, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
    std::vector<Cell> expected;
    for (Vec2 at : c.expected) expected.push_back({at.x, at.y, 100, 100});
    ExpectCells(children, expected, c.name);
}

// Three columns fit because 3 * 100 + 2 * 10 = 320 is within the 390 inside the padding, and a
// fourth would need 430. Both fixed counts rely on the default constraint count, which the
// expected corners show to be 2. From the upper right, the first cell takes the third column at
// 225. The centred pair is 210 x 100, so it starts at 5 + 180/2 = 95 and 5 + 290/2 = 150.
const GridCase kGrids[] = {
    {"RowsOfWhatFits", [](auto&) {}, 5, {{5, 5}, {115, 5}, {225, 5}, {5, 115}, {115, 115}}},
    {"TwoFixedColumns", [](auto& g) { g.constraint = GridLayoutGroup::Constraint::FixedColumnCount; }, 3,
     {{5, 5}, {115, 5}, {5, 115}}},
    {"ColumnsFirstWithTwoFixedRows",
     [](auto& g) {
         g.constraint = GridLayoutGroup::Constraint::FixedRowCount;
         g.startAxis = GridLayoutGroup::Axis::Vertical;
     },
     3, {{5, 5}, {5, 115}, {115, 5}}},
    {"FromTheUpperRight", [](auto& g) { g.startCorner = GridLayoutGroup::Corner::UpperRight; }, 4,
     {{225, 5}, {115, 5}, {5, 5}, {225, 115}}},
    {"CentredBlock", [](auto& g) { g.childAlignment = TextAlignment::MiddleCenter; }, 2, {{95, 150}, {205, 150}}},
};

INSTANTIATE_TEST_SUITE_P(Grid, GridLayoutTest, ::testing::ValuesIn(kGrids),
                         [](const auto& param) { return std::string(param.param.name); });

// Cells so small that billions fit a line: one line holds them all (no overflow of the count).
TEST_F(LayoutTest, TinyCellsAllSitOnTheFirstLine) {
    SceneNode* grid = Node("Grid", canvas, {400, 400});
    auto* group = grid->AddComponent<GridLayoutGroup>();
    // 400 / 1e-30 is about 4e32, far beyond what an int holds, so the number of cells per line has
    // to be limited before it becomes an integer.
    group->cellSize = {1e-30f, 1e-30f};
    std::vector<SceneNode*> children = Children(grid, 3, {10, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
    for (SceneNode* child : children) EXPECT_NEAR(CellOf(child).y, 0, 0.01);
    EXPECT_NEAR(group->PreferredSize(1), 0, 0.01) << "one row of them";
}

// Word panels as a game lays them out: rows of letter tiles centred in a
// column that grows with its rows.
TEST_F(LayoutTest, NestedRowsOfTilesInAColumnThatFitsThem) {
    SceneNode* column = Node("Words", canvas, {1000, 0});
    auto* words = column->AddComponent<VerticalLayoutGroup>();
    words->spacing = 10;
    // The rows start with no height of their own, so the column has to give them their preferred
    // height, which comes from the tiles.
    words->childControlHeight = true;
    words->childForceExpandHeight = false;
    // Sets the column's own height from what its group prefers: 2 * 100 + 10 = 210.
    column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<SceneNode*> rows;
    for (int letters : {3, 5}) {
        SceneNode* row = Node("Row", column, {0, 0});
        auto* tiles = row->AddComponent<HorizontalLayoutGroup>();
        tiles->spacing = 10;
        tiles->childAlignment = TextAlignment::MiddleCenter;
        tiles->childControlWidth = tiles->childControlHeight = false;
        tiles->childForceExpandWidth = tiles->childForceExpandHeight = false;
        Children(row, letters, {100, 100});
        rows.push_back(row);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    EXPECT_FLOAT_EQ(column->Rect()->sizeDelta.y, 210);
    ExpectCells(rows, {{0, 0, 1000, 100}, {0, 110, 1000, 100}}, "rows as tall as a tile");
    EXPECT_NEAR(CellOf(rows[0]->Child(0)).x, 340, 0.01) << "three tiles centred: (1000 - 320) / 2";
    EXPECT_NEAR(CellOf(rows[1]->Child(4)).x, 670, 0.01) << "fifth of five: (1000 - 540) / 2 + 4 * 110";
}

// A group lays out again at the end of a frame when its children change,
// not when a child is only moved (a tween carrying a tile off keeps it).
TEST_F(LayoutTest, FramesLayOutAgainAfterChangesButNotAfterAMove) {
    SceneNode* row = Node("Row", canvas, {400, 200});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    std::vector<SceneNode*> children = Children(row, 2, {100, 50});
    t.engine().RunFrames(1);
    ExpectCells(children, {{0, 0, 100, 50}, {100, 0, 100, 50}}, "first frame");
    // y grows upwards here, so taking 300 away moves the child 300 down in the cells' terms.
    children[1]->Rect()->anchoredPosition.y -= 300;
    t.engine().RunFrames(1);
    EXPECT_NEAR(CellOf(children[1]).y, 300, 0.01) << "a move alone is kept";
    // Adding a child lays out the whole row, so the moved child goes back to y 0 as well.
    children.push_back(Node("Late", row, {100, 50}));
    t.engine().RunFrames(1);
    ExpectCells(children, {{0, 0, 100, 50}, {100, 0, 100, 50}, {200, 0, 100, 50}}, "a child added");
    children[0]->Rect()->sizeDelta.x = 50;
    t.engine().RunFrames(1);
    EXPECT_NEAR(CellOf(children[2]).x, 150, 0.01) << "a child resized";
    group->spacing = 20;
    t.engine().RunFrames(1);
    EXPECT_NEAR(CellOf(children[2]).x, 150, 0.01) << "a field changed without SetDirty waits";
    // Assigning a plain field announces nothing, so the new spacing counts only from here: 50 + 20
    // + 100 + 20 = 190.
    group->SetDirty();
    t.engine().RunFrames(1);
    EXPECT_NEAR(CellOf(children[2]).x, 190, 0.01) << "after SetDirty";
}

}  // namespace
}  // namespace brindle
