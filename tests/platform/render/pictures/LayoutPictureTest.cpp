/*
 * Builds a whole level screen from layout groups, runs it for two frames and checks it twice: by
 * the heights the fitters worked out, then by comparing the screen with a stored picture. Box,
 * Letter and Grouped build the nodes, while the groups place the children and the fitters size
 * their parents. The computed heights are checked first, so a layout error shows as a number as
 * well as a changed picture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ReferencePicture.h"
#include "TestEngine.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/ContentSizeFitter.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/VerticalLayoutGroup.h"

namespace brindle {
namespace {

// A word puzzle's level screen laid out by layout groups alone (no position
// set by hand): word panels of letter boxes in a column that fits them, a
// row of letter tiles, and a short list of levels in a scroll area whose
// last row is cut at the area's bottom edge.
class LayoutPictureTest : public ::testing::Test {
protected:
    SceneNode* Box(const char* name, SceneNode* parent, Vec2 size, Color color) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect().sizeDelta = size;
        node->AddComponent<Image>()->color = color;
        return node;
    }
    void Letter(SceneNode* box, const std::string& letter, int fontSize) {
        SceneNode* label = t.engine().CreateNode("Letter", box);
        // Anchors from {0, 0} to {1, 1} with no extra size stretch the label over its whole box,
        // so the letter follows whatever size a group gives the box.
        label->EnsureRect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
        auto* text = label->AddComponent<Text>();
        text->text = letter;
        text->fontSize = fontSize;
        text->color = {30, 30, 40, 255};
    }
    template <typename Group>
    Group* Grouped(SceneNode* node, float spacing, TextAlignment alignment) {
        auto* group = node->AddComponent<Group>();
        group->spacing = spacing;
        group->childAlignment = alignment;
        return group;
    }

    // These three initialise in order and each needs the one before: the renderer attaches to this
    // engine, and the canvas is created in it.
    test::TestEngine t;
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(540, 960));
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
};

TEST_F(LayoutPictureTest, ALevelScreenLaidOutByGroups) {
    Box("Backdrop", canvas, {1080, 1920}, {28, 32, 48, 255});
    // The height starts at 0 and is filled in by the fitter from the rows, so adding a word needs
    // no change here.
    SceneNode* words = Box("Words", canvas, {900, 0}, {40, 46, 70, 255});
    words->Rect()->anchoredPosition = {0, 500};
    auto* column = Grouped<VerticalLayoutGroup>(words, 16, TextAlignment::UpperCenter);
    column->padding = {20, 20, 20, 20};
    // The rows keep their own height of 110; a stretched or shared-out height would break the sum
    // checked below.
    column->childControlHeight = column->childForceExpandHeight = false;
    words->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (const char* word : {"TEA", "EAT", "HEART"}) {
        SceneNode* row = t.engine().CreateNode("Word", words);
        row->EnsureRect().sizeDelta = {0, 110};
        auto* boxes = Grouped<HorizontalLayoutGroup>(row, 12, TextAlignment::MiddleCenter);
        boxes->childControlWidth = boxes->childControlHeight = false;
        boxes->childForceExpandWidth = boxes->childForceExpandHeight = false;
        // Takes the word one byte at a time, so the words must be plain ASCII. HEART needs 5 * 100
        // + 4 * 12 = 548 units, which fits the column.
        for (const char* c = word; *c; ++c) Letter(Box("Cell", row, {100, 100}, {235, 225, 200, 255}), std::string(1, *c), 64);
    }

    SceneNode* tiles = Box("Tiles", canvas, {1000, 160}, {50, 58, 90, 255});
    tiles->Rect()->anchoredPosition = {0, -150};
    auto* row = Grouped<HorizontalLayoutGroup>(tiles, 24, TextAlignment::MiddleCenter);
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    // Five tiles take 5 * 130 + 4 * 24 = 746 of the 1000 units, and centring leaves 127 free at
    // each end.
    for (const char* letter : {"H", "E", "A", "R", "T"}) Letter(Box("Tile", tiles, {130, 130}, {250, 200, 90, 255}), letter, 80);

    SceneNode* list = Box("Levels", canvas, {800, 500}, {20, 22, 30, 255});
    list->Rect()->anchoredPosition = {0, -600};
    SceneNode* content = t.engine().CreateNode("Content", list);
    // Anchored along the list's top edge at full width, with the pivot at the top, so the height
    // set by the fitter extends downwards and the first row stays in view.
    content->EnsureRect() = {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0}};
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {180, 180};
    grid->spacing = {20, 20};
    grid->padding = {20, 20, 20, 20};
    grid->childAlignment = TextAlignment::UpperCenter;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int level = 1; level <= 12; ++level) {
        // The grid sets each cell to 180 by 180, so the 10 by 10 given here does not show. Levels
        // 1 to 3, the first row, are green.
        Letter(Box("Level", content, {10, 10}, level < 4 ? Color{90, 170, 110, 255} : Color{90, 96, 120, 255}),
               std::to_string(level), 56);
    }
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->content = content;
    // The rows begin at 20, 220, 420 and 620 in an area 500 high, so the third is cut at the
    // bottom edge and the fourth lies outside.
    scroll->horizontal = false;

    t.engine().RunFrames(2);
    EXPECT_FLOAT_EQ(words->Rect()->sizeDelta.y, 20 + 3 * 110 + 2 * 16 + 20) << "the column fits its words";
    // Of the 800 units of width, 760 remain inside the padding. Three cells need 580 and four
    // would need 780, so twelve levels make four rows and a height of 820.
    EXPECT_FLOAT_EQ(content->Rect()->sizeDelta.y, 20 + 4 * 180 + 3 * 20 + 20) << "four rows of three levels (three fit the width)";
    test::ExpectPicture(renderer.ReadScreen(), "layout-level-screen");
}

}  // namespace
}  // namespace brindle
