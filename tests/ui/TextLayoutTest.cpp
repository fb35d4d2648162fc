#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "ui/ContentSizeFitter.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/LayoutRebuilder.h"

namespace brindle {
namespace {

// The default font's own metrics at a size, asked of SDL_ttf directly.
class FontMetrics {
public:
    explicit FontMetrics(int size) : font_(TTF_OpenFontIndex(Text::defaultFont, size, 0)) {}
    ~FontMetrics() {
        if (font_) TTF_CloseFont(font_);
    }
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;
    float Width(const std::string& text) const {
        int width = 0;
        TTF_SizeUTF8(font_, text.c_str(), &width, nullptr);
        return static_cast<float>(width);
    }
    // The widest of the text's lines.
    float WidestLine(const std::string& text) const {
        float widest = 0;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            widest = std::max(widest, Width(text.substr(start, end - start)));
            start = end + 1;
        }
        return widest;
    }
    float LineSkip() const { return static_cast<float>(TTF_FontLineSkip(font_)); }
    bool Loaded() const { return font_ != nullptr; }

private:
    TTF_Font* font_;
};

// A screen of the design size (one pixel a design unit) with a canvas.
class TextLayoutTest : public ::testing::Test {
protected:
    SceneNode* Label(const char* name, SceneNode* parent, std::string content, int fontSize, Vec2 size = {}) {
        SceneNode* node = t.engine().CreateNode(name, parent);
        node->EnsureRect().sizeDelta = size;
        auto* text = node->AddComponent<Text>();
        text->text = std::move(content);
        text->fontSize = fontSize;
        return node;
    }
    Vec2 SizeOf(SceneNode* node) { return LayoutRebuilder::RectSize(*node); }

    test::TestEngine t;
    SceneRenderer& renderer = SceneRenderer::Attach(t.engine(), std::make_unique<HeadlessDisplay>(1080, 1920));
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
};

struct FitCase {
    const char* name;
    const char* text;
    int fontSize;
    // Wrapped cases give the label the width of `wrapAt` (plus a unit): no
    // more than that fits on a line.
    const char* wrapAt;
    int lines;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class TextFitTest : public TextLayoutTest, public ::testing::WithParamInterface<FitCase> {};

// A fitter around a label sizes it as the font measures the words: one line's
// width and line height, or the given width and the wrapped lines' height.
TEST_P(TextFitTest, AFitterSizesTheLabelToItsWords) {
    const FitCase& c = GetParam();
    FontMetrics font(c.fontSize);
    ASSERT_TRUE(font.Loaded()) << Text::defaultFont;
    const bool wrapped = c.wrapAt != nullptr;
    const float width = wrapped ? font.Width(c.wrapAt) + 1 : 0;
    SceneNode* label = Label("Label", canvas, c.text, c.fontSize, {width, 0});
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = wrapped ? ContentSizeFitter::FitMode::Unconstrained : ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*label);
    EXPECT_FLOAT_EQ(SizeOf(label).x, wrapped ? width : font.WidestLine(c.text));
    EXPECT_FLOAT_EQ(SizeOf(label).y, font.LineSkip() * static_cast<float>(c.lines));
}

const FitCase kFits[] = {
    {"OneWord", "Brindlemoor", 40, nullptr, 1},
    {"TwoWordsOnOneLine", "word puzzle", 32, nullptr, 1},
    {"Chinese", "你好世界", 48, nullptr, 1},
    {"ALineBreak", "first\nsecond", 32, nullptr, 2},
    {"WrappedAWordALine", "tile tile tile", 36, "tile", 3},
    {"WrappedTwoWordsALine", "ab ab ab ab", 30, "ab ab", 2},
};

INSTANTIATE_TEST_SUITE_P(Labels, TextFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& param) { return std::string(param.param.name); });

// A row that controls its children's widths without stretching them gives
// each word label its measured width, side by side.
TEST_F(TextLayoutTest, ARowOfWordLabelsTakesTheirMeasuredWidths) {
    FontMetrics font(40);
    ASSERT_TRUE(font.Loaded());
    SceneNode* row = t.engine().CreateNode("Row", canvas);
    row->EnsureRect().sizeDelta = {1000, 100};
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->spacing = 10;
    group->padding = {5, 0, 0, 0};
    SceneNode* cat = Label("Cat", row, "Cat", 40);
    SceneNode* giraffe = Label("Giraffe", row, "Giraffe", 40);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    EXPECT_FLOAT_EQ(SizeOf(cat).x, font.Width("Cat"));
    EXPECT_FLOAT_EQ(SizeOf(giraffe).x, font.Width("Giraffe"));
    const UiRect rowRect = *UiLayout::DesignRect(*row, 1080, 1920);
    const UiRect second = *UiLayout::DesignRect(*giraffe, 1080, 1920);
    EXPECT_FLOAT_EQ(second.x - rowRect.x, 5 + font.Width("Cat") + 10);
}

// Without a renderer there are no fonts to measure with: a label asks for nothing.
TEST(TextLayoutWithoutScreenTest, ALabelAsksForNoSize) {
    test::TestEngine t;
    SceneNode* canvas = Canvas::CreateRoot(t.engine(), "CanvasUI", 0);
    SceneNode* label = t.engine().CreateNode("Label", canvas);
    label->EnsureRect();
    label->AddComponent<Text>()->text = "Brindlemoor";
    EXPECT_EQ(LayoutRebuilder::PreferredSize(*label, 0), 0);
    EXPECT_EQ(LayoutRebuilder::PreferredSize(*label, 1), 0);
}

}  // namespace
}  // namespace brindle
