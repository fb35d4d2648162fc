/*
 * Compares the config text that ConnRequestText::AppendConfig writes without the parser with the
 * text that comes from parsing the same request into a tree and serializing that. AppendConfig may
 * decline a request by returning false, but when it accepts one, the bytes must match. A table
 * fixes which requests it accepts, and two tests with seeded random input look for accepted
 * requests that differ. All of them go through WrittenStraight, which does the comparison and
 * reports the choice.
 */
#include "net/ConnRequestText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ConfigAsATree.h"
#include "platform/json/Json.h"

namespace brindle::test {
namespace {

// The frame body as the parsed request gives it, without the frame's
// closing brace (AppendConfig leaves it open for "seq").
std::string Expected(const std::string& request) {
    std::string text = Json::Serialize(ConfigAsATree(request));
    text.pop_back();
    return text;
}

// Whether the text was written straight and, if so, as the tree gives it.
bool WrittenStraight(const std::string& request) {
    // The text already in the buffer shows that AppendConfig adds to the end on success and leaves
    // the buffer as it was when it declines.
    std::string out = "before";
    if (!ConnRequestText::AppendConfig(request, out)) {
        EXPECT_EQ(out, "before") << request;
        return false;
    }
    EXPECT_EQ(out, "before" + Expected(request)) << request;
    return true;
}

struct PlainCase {
    const char* name;
    const char* request;
    bool straight;  // written without the parser
};

// GoogleTest finds this by argument lookup and prints the name in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

// The false rows mix text that is not JSON, such as the trailing comma, with valid JSON whose
// spelling a tree does not keep: 0.50 and 0.5 are the same value, so the original digits cannot be
// relied on. Raw strings pass backslashes on unchanged; the rows with \x bytes need ordinary
// literals.
const PlainCase kPlainCases[] = {
    {"AudioSetting", R"({"module":"setting","action":"save","music":0.5,"sound":1,"lang":"en"})", true},
    {"TokenReport", R"({"module":"nativeinterface","action":"notification","platform":"ios","devicetoken":"T"})", true},
    {"SpacesBetweenTokens", " { \"module\" : \"m\" , \"action\" : \"a\" , \"x\" : [ 1 , \"a b\" ] }\n", true},
    {"NestedObjectsAndLiterals", R"({"module":"m","action":"a","o":{"p":{"q":[true,false,null]}}})", true},
    {"EscapesTheWriterUses", R"({"module":"m","action":"a","s":"\"\\\b\f\n\r\t"})", true},
    {"NoModuleNoAction", R"({"x":1})", true},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"module\":\"m\"}", false},
    {"SlashEscape", R"({"module":"m","s":"\/"})", false},
    {"UnicodeEscape", R"({"module":"m","s":"\u0041"})", false},
    {"NonAscii", "{\"module\":\"\xC3\xA9\"}", false},
    {"TrailingZeroInAFraction", R"({"module":"m","d":0.50})", false},
    {"Exponent", R"({"module":"m","d":1e2})", false},
    {"TinyFraction", R"({"module":"m","d":0.0000001})", false},
    {"SixteenDigitDecimal", R"({"module":"m","d":1234567890.123456})", false},
    {"NegativeZero", R"({"module":"m","d":-0})", false},
    {"NineteenDigitInteger", R"({"module":"m","i":1234567890123456789})", false},
    {"RepeatedKey", R"({"module":"m","k":1,"k":2})", false},
    {"NotAnObject", R"([1,2])", false},
    {"NotJson", R"({"module":"m",})", false},
    {"TextAfterTheObject", R"({"module":"m"} x)", false},
    {"LeadingZero", R"({"module":"m","i":01})", false},
};

class ConnRequestTextPlain : public ::testing::TestWithParam<PlainCase> {};

TEST_P(ConnRequestTextPlain, IsWrittenStraightOnlyWhenTheTreeGivesTheSameBytes) {
    const PlainCase& c = GetParam();
    bool valid = true;
    try {
        Json::Parse(c.request);
    } catch (const JsonError&) {
        valid = false;
    }
    std::string out;
    // Text that does not parse has no tree to compare with, so for it only the refusal is checked.
    const bool straight = valid ? WrittenStraight(c.request) : ConnRequestText::AppendConfig(c.request, out);
    EXPECT_EQ(straight, c.straight);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, ConnRequestTextPlain, ::testing::ValuesIn(kPlainCases),
                         [](const auto& param) { return std::string(param.param.name); });

std::string Digits(std::mt19937& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits;
}

// Decimals of every length and scale around the limits of what is written
// straight: whenever one is, it must be what parsing and writing gives.
TEST(ConnRequestText, DecimalsWrittenStraightReadBackAsTheWriterPrintsThem) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(12);
    int straight = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string number = random() % 3 == 0 ? "-" : "";
        const int integerDigits = static_cast<int>(random() % 18);
        // The first digit is 1 to 9, so a longer integer part never starts with a zero, which JSON
        // forbids.
        number += integerDigits == 0 ? "0" : std::to_string(1 + random() % 9) + Digits(random, integerDigits - 1);
        // Up to 7 zeros and then 1 to 17 digits: two zeros and the digit 5 after 407 make 407.005.
        number += "." + std::string(random() % 8, '0') + Digits(random, 1 + static_cast<int>(random() % 17));
        straight += WrittenStraight(R"({"module":"m","d":)" + number + "}");
    }
    // Without this floor the test would also pass if every number were declined and nothing
    // compared.
    EXPECT_GT(straight, 2000) << "short decimals are written without the parser";
}

// Requests made of random tokens, spaces and nesting, valid or not.
std::string RandomValue(std::mt19937& random, int depth) {
    static const std::vector<std::string> scalars = {
        "0", "-12", "3.25", "0.001", "2.0", "true", "false", "null", R"("")", R"("a b")", R"("\"\\\n")",
        "1e5", "0.10", R"("\/")", "-0", "007", "1.", R"("x)", "tru"};
    // Two picks in ten nest. From depth 4 on only scalars are made, which ends the recursion.
    const auto pick = random() % 10;
    if (depth < 4 && pick == 0) {
        std::string array = "[";
        for (auto n = random() % 4; n > 0; --n) array += RandomValue(random, depth + 1) + (n > 1 ? "," : "");
        return array + "]";
    }
    if (depth < 4 && pick == 1) {
        std::string object = "{";
        for (auto n = random() % 4; n > 0; --n)
            object += "\"k" + std::to_string(random() % 3) + "\":" + RandomValue(random, depth + 1) + (n > 1 ? "," : "");
        return object + "}";
    }
    return (random() % 4 == 0 ? " " : "") + scalars[random() % scalars.size()];
}

TEST(ConnRequestText, RandomRequestsWrittenStraightEqualTheTree) {
    std::mt19937 random(7);
    static const std::vector<std::string> keys = {"module", "action", "a", "b", "c"};
    int straight = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string request = "{";
        // Up to four members drawn from five keys, so repeated keys turn up as well as the empty
        // object.
        for (auto n = random() % 5; n > 0; --n)
            request += "\"" + keys[random() % keys.size()] + "\" :" + RandomValue(random, 1) + (n > 1 ? " ," : "");
        request += "}";
        bool valid = true;
        try {
            Json::Parse(request);
        } catch (const JsonError&) {
            valid = false;
        }
        std::string out;
        if (!valid) {
            EXPECT_FALSE(ConnRequestText::AppendConfig(request, out)) << request;
            continue;
        }
        straight += WrittenStraight(request);
    }
    EXPECT_GT(straight, 1000);
}

}  // namespace
}  // namespace brindle::test
