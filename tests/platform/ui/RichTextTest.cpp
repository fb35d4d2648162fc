/*
 * Checks how RichText::Parse splits marked-up text into styled runs, and how RichText::HexColor
 * reads colours. Each table case pairs a source string with the runs it should give, built by
 * small helpers that set one style at a time. Most of the cases that are not well-formed pin down
 * one rule: a tag that cannot be used stays in the text as written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace brindle {
namespace {

// No colour and a size of 0 stand for a run whose markup sets neither.
RichRun Run(std::string text, bool bold, bool italic, std::optional<Color> color, int size) {
    RichRun run;
    run.text = std::move(text);
    run.bold = bold;
    run.italic = italic;
    run.color = color;
    run.size = size;
    return run;
}
RichRun Plain(std::string text) { return Run(std::move(text), false, false, std::nullopt, 0); }
RichRun Bold(std::string text) { return Run(std::move(text), true, false, std::nullopt, 0); }
RichRun Italic(std::string text) { return Run(std::move(text), false, true, std::nullopt, 0); }
RichRun BoldItalic(std::string text) { return Run(std::move(text), true, true, std::nullopt, 0); }
RichRun Colored(std::string text, Color color) { return Run(std::move(text), false, false, color, 0); }
RichRun Sized(std::string text, int size) { return Run(std::move(text), false, false, std::nullopt, size); }

struct MarkupCase {
    const char* name;
    const char* source;
    std::vector<RichRun> runs;
};

void PrintTo(const MarkupCase& c, std::ostream* out) { *out << c.name; }

class RichTextTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextTest, ParsesTheMarkup) {
    const MarkupCase& c = GetParam();
    const std::vector<RichRun> runs = RichText::Parse(c.source);
    // Must stop the test on a mismatch, because the loop indexes the expected runs by the parsed
    // count.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.source;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << "run " << i;
        // Compares the whole run, so it catches a wrong style where the text alone is right.
        EXPECT_TRUE(runs[i] == c.runs[i]) << "run " << i << " (" << runs[i].text << ") has another style";
    }
}

constexpr Color kRed{255, 0, 0, 255};
// The digits are read as red, green, blue, alpha: 00800040 gives green 0x80 and alpha 0x40.
constexpr Color kSeeThroughGreen{0, 0x80, 0, 0x40};

// A closing tag pairs with its own opening tag, and whatever is left open inside becomes text. In
// "<b>a<i>b</b>c</i>" the </b> closes the bold run, so <i> stays in it as text and </i> is later a
// stray. Literal tags join the text around them: "<b>open" is one run, not two. A rejected opening
// tag leaves its closing tag as text too.
const MarkupCase kMarkup[] = {
    {"Empty", "", {}},
    {"NoTags", "plain words", {Plain("plain words")}},
    {"BoldInTheMiddle", "a <b>bold</b> word", {Plain("a "), Bold("bold"), Plain(" word")}},
    {"Italic", "<i>lean</i>", {Italic("lean")}},
    {"Color", "<color=#FF0000>red</color>!", {Colored("red", kRed), Plain("!")}},
    {"ColorWithAlphaInLowerCase", "<color=#00800040>g</color>", {Colored("g", kSeeThroughGreen)}},
    {"Size", "<size=48>big</size> small", {Sized("big", 48), Plain(" small")}},
    {"Nested", "<b>x<i>y</i>z</b>", {Bold("x"), BoldItalic("y"), Bold("z")}},
    {"NestedColorsTheInnerWins", "<color=#FF0000>r<color=#00800040>g</color>r</color>",
     {Colored("r", kRed), Colored("g", kSeeThroughGreen), Colored("r", kRed)}},
    {"EmptyTagsLeaveNothing", "<b></b>a", {Plain("a")}},
    {"UnclosedIsText", "<b>open", {Plain("<b>open")}},
    {"UnclosedInsideClosed", "<i><b>x</i>", {Italic("<b>x")}},
    {"StrayClosingIsText", "a</b>", {Plain("a</b>")}},
    {"CrossedTagsTheOuterClosesFirst", "<b>a<i>b</b>c</i>", {Bold("a<i>b"), Plain("c</i>")}},
    {"UnknownTagIsText", "<u>under</u>", {Plain("<u>under</u>")}},
    {"BadColorIsText", "<color=red>x</color>", {Plain("<color=red>x</color>")}},
    {"ShortColorIsText", "<color=#F00>x</color>", {Plain("<color=#F00>x</color>")}},
    {"BadSizeIsText", "<size=big>x</size>", {Plain("<size=big>x</size>")}},
    {"ZeroSizeIsText", "<size=0>x</size>", {Plain("<size=0>x</size>")}},
    {"ALoneAngleIsText", "1 < 2 > 0", {Plain("1 < 2 > 0")}},
    {"AnAngleBeforeATag", "a<<b>x</b>", {Plain("a<"), Bold("x")}},
    {"UnfinishedTagIsText", "x<b", {Plain("x<b")}},
    {"ChineseText", "<b>你好</b>", {Bold("你好")}},
};

INSTANTIATE_TEST_SUITE_P(Markup, RichTextTest, ::testing::ValuesIn(kMarkup),
                         [](const ::testing::TestParamInfo<MarkupCase>& param) { return std::string(param.param.name); });

TEST(RichTextColorTest, ReadsSixOrEightHexDigitsOnly) {
    // Without alpha digits the colour is opaque.
    EXPECT_EQ(RichText::HexColor("#102030"), (Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(RichText::HexColor("#a0B0c0d0"), (Color{0xA0, 0xB0, 0xC0, 0xD0}));
    // "#+10203" and "# 10203" have the right length, but a number parser that takes a sign or
    // leading space would accept them; each character must be a hex digit.
    for (const char* bad : {"", "#", "102030", "#10203", "#1020304", "#10203g", "#+10203", "# 10203"}) {
        EXPECT_FALSE(RichText::HexColor(bad)) << bad;
    }
}

}  // namespace
}  // namespace brindle
