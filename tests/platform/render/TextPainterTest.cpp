/*
 * Draws texts and judges the result by measuring the pixels, since exact glyph shapes depend on
 * the font. InkOf and InkIn reduce a frame to a bounding box and a count, which the tests compare
 * with the text's rectangle or with another frame. The field tests send keys, presses and
 * compositions through the engine and then look for the caret, selection or underline. The last
 * fixtures drive a TextPainter directly on a software renderer, to count how often texts are
 * rendered and how many bytes stay kept between frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RenderScene.h"
#include "platform/render/SdlLibraries.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiEventSystem.h"

namespace brindle {
namespace {

using test::RenderScene;

// The lit pixels of a frame: bounding box, count and whether any has colour
// other than the text's (tinting applies to every glyph pixel).
struct Ink {
    // An empty result has left and top far above right and bottom, so the first pixel found
    // replaces all four. Their differences mean nothing then, which is why tests assert the count
    // first. The bounds are inclusive: a height is bottom - top + 1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
    bool offColour = false;
};

// Black counts as background, so this suits light text on a black frame.
Ink InkOf(const Texture2D& frame, Color tint) {
    Ink ink;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            Color c = frame.GetPixel(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // Tinting multiplies, so a channel that is 0 in the tint must be 0 in each glyph
            // pixel, however faint its edge. With red {255, 0, 0}, a pixel (120, 0, 0) passes and
            // (120, 5, 0) is off colour. A white tint has no zero channel and flags nothing.
            if ((tint.r == 0 && c.r) || (tint.g == 0 && c.g) || (tint.b == 0 && c.b)) ink.offColour = true;
        }
    }
    return ink;
}

TEST(TextPainterTest, AlignmentPlacesTheTextInsideItsRectangle) {
    // A 600 x 400 design box around the centre: pixels 120..420 by 380..580.
    struct Case {
        TextAlignment alignment;
        bool left, top;  // hugs that edge
    };
    for (Case c : {Case{TextAlignment::UpperLeft, true, true}, Case{TextAlignment::LowerRight, false, false}}) {
        // Built inside the loop so that each case has its own engine, gone before the next one
        // starts.
        RenderScene scene;
        Text* text = scene.AddText("Label", {0, 0}, {600, 400}, "Hello", 60);
        text->alignment = c.alignment;
        Ink ink = InkOf(scene.Frame(), {255, 255, 255, 255});
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.left, 120);
        EXPECT_LE(ink.right, 420);
        EXPECT_GE(ink.top, 380);
        EXPECT_LE(ink.bottom, 580);
        // Hugging means within 10 pixels of the side and within 20 of the top or bottom, where
        // line spacing leaves more room above and below the glyphs.
        if (c.left) EXPECT_LT(ink.left, 130); else EXPECT_GT(ink.right, 410);
        if (c.top) EXPECT_LT(ink.top, 400); else EXPECT_GT(ink.bottom, 560);
    }
}

TEST(TextPainterTest, ColourTintsTheGlyphsAndSizeScalesWithTheScreen) {
    RenderScene scene;
    Text* text = scene.AddText("Label", {0, 0}, {1000, 300}, "HHHH", 100);
    text->color = {255, 0, 0, 255};
    Ink ink = InkOf(scene.Frame(), text->color);
    ASSERT_GT(ink.count, 0);
    EXPECT_FALSE(ink.offColour);
    // 100 design units is 50 pixels of font on a half-size screen; capitals are about 0.7 of that.
    int capHeight = ink.bottom - ink.top + 1;
    EXPECT_GT(capHeight, 28);
    EXPECT_LT(capHeight, 45);
}

TEST(TextPainterTest, LongTextWrapsAtTheRectangleWidthForLatinAndChinese) {
    // The Latin text can break at spaces, while the Chinese has none and must break between
    // characters. Its 19 characters at 25 pixels need about 475 pixels, against the 200 of the
    // rectangle (170 to 370), so it takes at least three lines.
    for (const char* content : {"one two three four five six seven eight", "当前版本过旧请更新到最新版本后继续游戏"}) {
        RenderScene scene;
        scene.AddText("Label", {0, 0}, {400, 800}, content, 50);
        Ink ink = InkOf(scene.Frame(), {255, 255, 255, 255});
        ASSERT_GT(ink.count, 0) << content;
        EXPECT_GE(ink.left, 170) << content;
        EXPECT_LE(ink.right, 370) << content;
        EXPECT_GT(ink.bottom - ink.top, 60) << content << ": more than one line";
    }
}

TEST(TextPainterTest, MeshModifiersMoveRecolourAndAddGlyphQuads) {
    Ink before;
    {
        RenderScene plain;  // one engine at a time
        plain.AddText("Label", {0, 0}, {800, 200}, "ABC", 80);
        before = InkOf(plain.Frame(), {255, 255, 255, 255});
    }

    RenderScene modified;
    Text* text = modified.AddText("Label", {0, 0}, {800, 200}, "ABC", 80);
    std::size_t seen = 0;
    // Modifiers run in the order they were added. Three glyphs of four vertices give 12 here; had
    // the shadow run first, this one would have seen 24.
    text->AddMeshModifier([&](std::vector<TextVertex>& vertices, float) {
        seen = vertices.size();
        for (auto& v : vertices) {
            v.position.x += 100;
            v.color = {0, 255, 0, 255};
        }
    });
    // A shadow: every quad again, 40 pixels lower.
    text->AddMeshModifier([](std::vector<TextVertex>& vertices, float) {
        // The size is taken before the loop because the vector grows inside it; testing against
        // the live size would never end. Copies are appended in the original order, so each run of
        // four still forms one quad.
        std::size_t n = vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            TextVertex copy = vertices[i];
            copy.position.y += 40;
            vertices.push_back(copy);
        }
    });
    Ink after = InkOf(modified.Frame(), {0, 255, 0, 255});
    EXPECT_EQ(seen, 12u) << "four vertices per glyph";
    EXPECT_FALSE(after.offColour);
    // Vertex positions are in screen pixels with y downwards, so the shifts appear in the frame at
    // full size and are not halved like design units.
    EXPECT_NEAR(after.left, before.left + 100, 2);
    EXPECT_NEAR(after.bottom, before.bottom + 40, 2);
    // The shadow lies 40 pixels lower, more than the height of these capitals, so the ink should
    // nearly double; half as much again is enough to prove the second set was drawn.
    EXPECT_GT(after.count, before.count * 3 / 2);
}

// The pixels of one colour (within a little of it) in a frame, or in the
// pixel rectangle [x0, x1) by [y0, y1) of it.
struct Region {
    int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
};

// Unlike InkOf it looks for one colour, which may be black on a light ground. Each channel may
// differ by up to 40, so the faint edge pixels of a glyph drop out. The region's upper ends are
// cut to the frame, but its lower ends are used as given and must not be negative.
Ink InkIn(const Texture2D& frame, Color wanted, Region region = {}) {
    Ink ink;
    for (int y = region.y0; y < std::min(frame.Height(), region.y1); ++y) {
        for (int x = region.x0; x < std::min(frame.Width(), region.x1); ++x) {
            Color c = frame.GetPixel(x, y);
            if (std::abs(c.r - wanted.r) > 40 || std::abs(c.g - wanted.g) > 40 || std::abs(c.b - wanted.b) > 40) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The scene ends with the call and only the pixels are returned, so a test can make several frames
// without two engines alive at once.
Texture2D RichFrame(const char* content, bool rich) {
    RenderScene scene;
    Text* text = scene.AddText("Label", {0, 0}, {1000, 400}, content, 80);
    text->supportRichText = rich;
    return scene.Frame();
}

TEST(TextPainterRichTest, ColourTagsPaintTheirRunsAndTagsAreTextWithoutTheSwitch) {
    const char* content = "<color=#FF0000>RR</color><color=#00FF00>GG</color>";
    const Texture2D rich = RichFrame(content, true);
    const Ink red = InkIn(rich, {255, 0, 0, 255}), green = InkIn(rich, {0, 255, 0, 255});
    ASSERT_GT(red.count, 0);
    ASSERT_GT(green.count, 0);
    EXPECT_LT(red.right, green.left) << "the red run comes first";
    EXPECT_EQ(InkIn(rich, {255, 255, 255, 255}).count, 0) << "no tag drawn";

    const Texture2D literal = RichFrame(content, false);
    EXPECT_EQ(InkIn(literal, {255, 0, 0, 255}).count, 0);
    const Ink white = InkIn(literal, {255, 255, 255, 255});
    // Drawn literally, the 50 characters wrap but still fill much of the 500 pixel width, far more
    // than twice the four letters of the rich version.
    EXPECT_GT(white.right - white.left, 2 * (green.right - red.left)) << "the tags are drawn as written";
}

TEST(TextPainterRichTest, BoldSizeAndItalicChangeTheGlyphs) {
    const Ink plain = InkOf(RichFrame("HHHH", true), {255, 255, 255, 255});
    const Ink bold = InkOf(RichFrame("<b>HHHH</b>", true), {255, 255, 255, 255});
    EXPECT_GT(bold.count, plain.count * 11 / 10) << "bold strokes are wider";
    // One big H beside a plain one, both on the line's baseline.
    const Texture2D mixed = RichFrame("<size=160>H</size>H", true);
    // The big H is twice the size of the plain ones, so the ink should be about twice as tall; the
    // check asks for more than one and a half times.
    const Ink sized = InkOf(mixed, {255, 255, 255, 255});
    const Ink twoPlain = InkOf(RichFrame("HH", true), {255, 255, 255, 255});
    EXPECT_GT(sized.bottom - sized.top, (twoPlain.bottom - twoPlain.top) * 3 / 2);
    // The big H's left stem and the small H's right stem end on one baseline.
    const Ink bigStem = InkIn(mixed, {255, 255, 255, 255}, {sized.left + 2, 0, sized.left + 3, 1 << 30});
    const Ink smallStem = InkIn(mixed, {255, 255, 255, 255}, {sized.right - 1, 0, sized.right, 1 << 30});
    EXPECT_NEAR(bigStem.bottom, smallStem.bottom, 1) << "a shared baseline";
    EXPECT_LT(bigStem.top, smallStem.top - 10);
    const Texture2D upright = RichFrame("HHHH", true), italic = RichFrame("<i>HHHH</i>", true);
    EXPECT_FALSE(std::ranges::equal(upright.Pixels(), italic.Pixels()));
    const Ink leaning = InkOf(italic, {255, 255, 255, 255});
    EXPECT_GT(leaning.right, plain.right) << "the tops lean right";
}

// A focused field on a white box, black text, a red caret that does not blink.
class TextPainterCaretTest : public ::testing::Test {
protected:
    // The field starts focused, with the caret after ABC. Black text, red caret and white box are
    // far enough apart for InkIn to tell them from each other.
    TextPainterCaretTest() {
        SceneNode* box = scene.Place("Field", {0, 0}, {800, 120});
        box->AddComponent<Image>()->color = {255, 255, 255, 255};
        shown = scene.Place("Shown", {0, 0}, {760, 100}, box)->AddComponent<Text>();
        shown->color = {0, 0, 0, 255};
        shown->fontSize = 60;
        shown->alignment = TextAlignment::MiddleLeft;
        field = box->AddComponent<InputField>();
        field->textComponent = &shown->Node();
        field->caretBlinkRate = 0;
        field->caretColor = {255, 0, 0, 255};
        field->SetTextWithoutNotify("ABC");
        field->Activate();
    }

    void Type(KeyCode key, KeyModifiers modifiers = {}) { scene.te.engine().GetInput().InjectKeyDown(key, modifiers); }

    // The field's box on the screen.
    static constexpr Region kBox{70, 450, 470, 510};
    static Ink Black(const Texture2D& frame) { return InkIn(frame, {0, 0, 0, 255}, kBox); }
    static Ink Red(const Texture2D& frame) { return InkIn(frame, {255, 0, 0, 255}, kBox); }

    RenderScene scene;
    Text* shown = nullptr;
    InputField* field = nullptr;
};

TEST_F(TextPainterCaretTest, TheCaretStandsAfterTheCharacterItFollows) {
    const Texture2D atEnd = scene.Frame();
    const Ink text = Black(atEnd), caret = Red(atEnd);
    ASSERT_GT(caret.count, 0);
    EXPECT_GT(caret.left, text.right - 2) << "at the end, right of the ink";
    EXPECT_LE(caret.right - caret.left, 2) << "one design unit is half a pixel: 2 units are 1 pixel";
    EXPECT_LE(caret.top, text.top);
    EXPECT_GE(caret.bottom, text.bottom);
    Type(KeyCode::Home);
    // Two frames are run for each key and the second is measured, so the key has been taken in and
    // its effect drawn by then.
    scene.Frame();
    const Ink atStart = Red(scene.Frame());
    EXPECT_LE(atStart.right, text.left + 1) << "before the first letter";
    Type(KeyCode::Right);
    scene.Frame();
    const Ink afterA = Red(scene.Frame());
    EXPECT_GT(afterA.left, atStart.left + 5);
    EXPECT_LT(afterA.left, caret.left - 10) << "between A and B";
    field->Deactivate();
    EXPECT_EQ(Red(scene.Frame()).count, 0) << "no caret without the focus";
}

TEST_F(TextPainterCaretTest, APressPutsTheCaretAtTheNearestBoundaryAndADragSelects) {
    UiEventSystem pointer(scene.te.engine(), RenderScene::kWidth, RenderScene::kHeight);
    field->SetCaretPosition(2);
    // The caret's own place is measured from a frame, so the press below can aim at the boundary
    // between B and C without knowing the width of any glyph.
    const int betweenBAndC = Red(scene.Frame()).left;
    const Ink text = Black(scene.Frame());
    // Drops the focus so that the first press has to bring it back as well as place the caret.
    field->Deactivate();
    struct Case {
        float x;
        std::size_t caret;
    };
    // One press left of the ink, one a pixel past the boundary between B and C, and one well to
    // the right, where the caret stops at 3, the length of the text. An anchor equal to the caret
    // means that nothing is selected.
    for (Case c : {Case{static_cast<float>(text.left - 6), 0}, Case{static_cast<float>(betweenBAndC + 1), 2},
                   Case{static_cast<float>(text.right + 30), 3}}) {
        pointer.Tap({c.x, 480});
        scene.Frame();
        EXPECT_TRUE(field->IsFocused());
        EXPECT_EQ(field->CaretPosition(), c.caret) << "pressed at x " << c.x;
        EXPECT_EQ(field->SelectionAnchor(), c.caret);
    }
    // From before the A to past the C: everything selected, the caret at the end.
    pointer.PointerDown({static_cast<float>(text.left - 2), 480});
    pointer.PointerMove({static_cast<float>(text.left + 30), 482});
    pointer.PointerMove({static_cast<float>(text.right + 20), 482});
    pointer.PointerUp({static_cast<float>(text.right + 20), 482});
    scene.Frame();
    EXPECT_EQ(field->SelectionAnchor(), 0u);
    EXPECT_EQ(field->CaretPosition(), 3u);
}

TEST_F(TextPainterCaretTest, TheSelectionIsShadedUnderTheTextAndACompositionUnderlined) {
    field->selectionColor = {0, 0, 255, 255};
    const Ink text = Black(scene.Frame());
    Type(KeyCode::A, {false, true});
    scene.Frame();
    const Texture2D selected = scene.Frame();
    const Ink shade = InkIn(selected, {0, 0, 255, 255}, kBox);
    ASSERT_GT(shade.count, 0);
    EXPECT_LE(shade.left, text.left + 1);
    EXPECT_GE(shade.right, text.right - 1);
    // A glyph pixel counts as black when at most 40 of 255 of its ground shows through. That limit
    // picks the same pixels on white as on blue, so the counts can be compared exactly; a shade
    // laid over the text would change them.
    EXPECT_EQ(Black(selected).count, text.count) << "the text is drawn over the shade";

    // Moves the caret to the end and ends the selection, so the composition is added after ABC and
    // does not replace it.
    Type(KeyCode::End);
    scene.te.engine().GetInput().InjectComposition("xy");
    scene.Frame();
    const Texture2D composing = scene.Frame();
    EXPECT_EQ(shown->text, "ABCxy");
    const Ink withComposition = Black(composing);
    // The composition is drawn as part of the text, so the ink now reaches further right.
    EXPECT_GT(withComposition.right, text.right + 10);
    // The underline: a dark row under the composed letters only, below every glyph.
    int underlineRow = -1;
    // Searches upwards from the lowest dark row and stops below the ink of ABC. A row counts if it
    // is dark under the last composed letter and light under the C; a line under the whole field
    // would fail the second part. If no row fits, -1 remains and the check fails.
    for (int y = withComposition.bottom; y > text.bottom; --y) {
        if (composing.GetPixel(withComposition.right - 3, y).r < 60 && composing.GetPixel(text.right - 3, y).r > 200) {
            underlineRow = y;
            break;
        }
    }
    EXPECT_GT(underlineRow, text.bottom) << "no underline below the composition";
}

// A painter on a software renderer, drawing texts of its own frame by frame.
class TextPainterKeptTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlLibraries::Init();
        screen_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(screen_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        painter_.emplace(renderer_);
    }
    // The painter goes first because what it keeps belongs to the renderer, and the surface last
    // because the renderer draws into it. gtest also calls this after a failed assertion in SetUp,
    // hence the null checks.
    void TearDown() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (screen_) SDL_FreeSurface(screen_);
    }
    // Draws only this text in the frame, at 1080-wide pixel sizes.
    void Draw(const std::string& content, int fontSize, float scale = 1) {
        // A new Text is made for each call, so the painter can recognise a text it has kept only
        // by what it says and how it looks, not by its object. The commands are thrown away, as
        // these tests look only at the painter's counters.
        Text text;
        text.text = content;
        text.fontSize = fontSize;
        UiDrawItem item;
        item.graphic = &text;
        item.screenRect = {0, 0, 1000, 400};
        DrawCommands into;
        into.Begin(64, 64, {0, 0, 0, 255});
        painter_->Draw(text, item, scale, into);
    }
    void Frame(const std::string& content, int fontSize, float scale = 1) {
        // Draw is separate from EndFrame so that a test can read the kept bytes while the frame is
        // still open.
        Draw(content, fontSize, scale);
        painter_->EndFrame();
    }

    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<TextPainter> painter_;
};

// The level list's texts stay rendered while a level is played for a minute.
TEST_F(TextPainterKeptTest, AScreenShownAgainAfterAWhileIsNotRenderedAgain) {
    Frame("Level 12", 60);
    for (int frame = 0; frame < 3600; ++frame) Frame("Find the words", 60);
    // One rendering for each distinct text: the 3600 frames of the second have added just one.
    ASSERT_EQ(painter_->TextsRendered(), 2u);
    Frame("Level 12", 60);
    EXPECT_EQ(painter_->TextsRendered(), 2u) << "drawn from the kept lines";
}

// Texts beyond the budget go, those unused longest first; the frame's own
// stay. The budget is a quarter on a screen half as wide.
struct Screen {
    const char* name;
    float scale;  // screen pixels per design unit
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class TextPainterBudgetTest : public TextPainterKeptTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(TextPainterBudgetTest, UndrawnTextsBeyondTheBudgetGoTheLongestUnusedFirst) {
    const float scale = GetParam().scale;
    // Both sides of a text's bitmap shrink with the scale, so the bytes shrink with its square: at
    // 0.5 the budget is 0.25 of the full one.
    const std::size_t budget = TextPainter::kIdleBytesAtScaleOne * scale * scale;
    std::vector<std::size_t> bytes;
    std::size_t total = 0;
    while (total <= 2 * budget) {
        // Read on both sides of Draw and before EndFrame, which lets old texts go; the difference
        // is then the size of this text alone.
        const std::size_t before = painter_->KeptBytes();
        Draw("Bonus " + std::to_string(bytes.size()), 200, scale);
        // Checked after Draw because the painter learns the scale from that call.
        EXPECT_EQ(painter_->IdleBudget(), budget);
        bytes.push_back(painter_->KeptBytes() - before);
        total += bytes.back();
        painter_->EndFrame();
        // The text just drawn is exempt, so the kept bytes may exceed the budget by its size but
        // no more.
        EXPECT_LE(painter_->KeptBytes(), budget + bytes.back()) << "after text " << bytes.size();
    }
    EXPECT_LT(painter_->KeptBytes(), total) << "some went";
    const std::size_t shown = bytes.size();
    ASSERT_EQ(painter_->TextsRendered(), shown);
    // Numbering starts at 0, so after 10 texts the last is "Bonus 9" and this one is "Bonus 8". It
    // must come from the kept ones, leaving the count of renderings as it was.
    Frame("Bonus " + std::to_string(shown - 2), 200, scale);
    EXPECT_EQ(painter_->TextsRendered(), shown) << "the one before the last is kept";
    Frame("Bonus 0", 200, scale);
    EXPECT_EQ(painter_->TextsRendered(), shown + 1) << "the first went and is rendered again";
}

INSTANTIATE_TEST_SUITE_P(Screens, TextPainterBudgetTest,
                         ::testing::Values(Screen{"At1080Wide", 1.0f}, Screen{"At540Wide", 0.5f}),
                         [](const ::testing::TestParamInfo<Screen>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
