#include <gtest/gtest.h>

#include "RenderScene.h"

namespace brindle {
namespace {

using test::RenderScene;

// The lit pixels of a frame: bounding box, count and whether any has colour
// other than the text's (tinting applies to every glyph pixel).
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
    bool offColour = false;
};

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
        RenderScene scene;
        Text* text = scene.AddText("Label", {0, 0}, {600, 400}, "Hello", 60);
        text->alignment = c.alignment;
        Ink ink = InkOf(scene.Frame(), {255, 255, 255, 255});
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.left, 120);
        EXPECT_LE(ink.right, 420);
        EXPECT_GE(ink.top, 380);
        EXPECT_LE(ink.bottom, 580);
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
    text->AddMeshModifier([&](std::vector<TextVertex>& vertices, float) {
        seen = vertices.size();
        for (auto& v : vertices) {
            v.position.x += 100;
            v.color = {0, 255, 0, 255};
        }
    });
    // A shadow: every quad again, 40 pixels lower.
    text->AddMeshModifier([](std::vector<TextVertex>& vertices, float) {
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
    EXPECT_NEAR(after.left, before.left + 100, 2);
    EXPECT_NEAR(after.bottom, before.bottom + 40, 2);
    EXPECT_GT(after.count, before.count * 3 / 2);
}

}  // namespace
}  // namespace brindle
