/*
 * Checks the text written for doubles in three ways: against fixed strings, inside documents
 * compared with Boost's output, and by letting Python and node read a generated array. The fixed
 * cases must also parse back to the same double. The last test hands its sample over through files
 * in a temporary directory and needs python3 and node on the path.
 */
#include "platform/json/JsonNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/json/Json.h"

namespace brindle::test {
namespace {

struct NumberCase {
    const char* name;
    double value;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase; failures then show the case's name.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class JsonNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTest, WritesTheShortestFormAPersonReads) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(JsonNumber::Format(c.value), c.text);
    EXPECT_EQ(Json::Serialize(JsonValue(c.value)), c.text);
    // 0.0 and -0.0 compare equal, so this line can't tell them apart; the two text comparisons
    // above check the sign.
    EXPECT_EQ(Json::Parse(c.text).as_double(), c.value);
}

// Whole numbers up to 1e20 are written out with a ".0", while 1e21 and 1e-7 take an exponent and
// no ".0". 0.3f is widened to double before it is written, hence its long digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumberTest,
    ::testing::Values(NumberCase{"Fraction", 0.8, "0.8"}, NumberCase{"Negative", -2.5, "-2.5"},
                      NumberCase{"Whole", 2.0, "2.0"}, NumberCase{"Zero", 0.0, "0.0"},
                      NumberCase{"NegativeZero", -0.0, "-0.0"}, NumberCase{"Tenth", 0.1, "0.1"},
                      NumberCase{"SumOfTenths", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"SmallFixed", 0.0001, "0.0001"}, NumberCase{"SmallExponent", 1e-7, "1e-7"},
                      NumberCase{"LargeFixed", 1e20, "100000000000000000000.0"},
                      NumberCase{"LargeExponent", 1e21, "1e+21"}, NumberCase{"Float", 0.3f, "0.30000001192092896"},
                      NumberCase{"Max", 1.7976931348623157e308, "1.7976931348623157e+308"},
                      NumberCase{"Denormal", 5e-324, "5e-324"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonSerializeTest, DoublesInsideDocumentsAndEverythingElseAsBefore) {
    JsonValue document = Json::Parse(R"({"a":[1,0.5,"x\n"],"b":{"c":true,"d":null,"e":-3}})");
    EXPECT_EQ(Json::Serialize(document), R"({"a":[1,0.5,"x\n"],"b":{"c":true,"d":null,"e":-3}})");
    // The integer stays without ".0", and the escape comes out as the character's two UTF-8 bytes.
    EXPECT_EQ(Json::Serialize(Json::Parse(R"({"n":1,"s":"\u00e9"})")), "{\"n\":1,\"s\":\"\xc3\xa9\"}");
}

// Keys and strings beside a double are escaped as Boost escapes them, also
// when they are longer than the writer's buffer.
TEST(JsonSerializeTest, EscapedKeysAndLongStringsBesideADoubleAsBoostWritesThem) {
    const std::string key = "q\"\\\t\x01/";
    std::string text;
    for (int i = 0; i < 300; ++i) text += "ab\n\"\x1f\xc3\xa9";
    JsonObject plain;
    plain[key] = text;
    std::string expected = boost::json::serialize(plain);
    // Spliced in before the closing brace because Boost would write 0.5 as 5E-1. This relies on
    // "d" being added last, as objects keep insertion order.
    expected.insert(expected.size() - 1, ",\"d\":0.5");
    JsonObject document = plain;
    document["d"] = 0.5;
    EXPECT_EQ(Json::Serialize(document), expected);
    EXPECT_EQ(Json::Parse(Json::Serialize(document)).as_object().at(key).as_string(), text);
}

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // Comes after the output is read to its end. A failed command fails the test here, but the
    // text it gave is still returned.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

// Doubles of every magnitude, and the texts this side writes for them.
struct Sample {
    std::vector<double> values;
    std::string array;  // our JSON text of all of them
    std::string hex;    // their exact values, one per line
};

Sample MakeSample() {
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    Sample sample;
    JsonArray array;
    for (int i = 0; i < 400; ++i) {
        // One value in four is rounded to thousandths, as 3.14159 to 3.142, which gives short
        // texts; the others are scaled by a power of ten from -30 to 30.
        double value = i % 4 == 0 ? std::round(mantissa(random) * 1000) / 1000 : mantissa(random) * std::pow(10, exponent(random));
        sample.values.push_back(value);
        array.push_back(value);
        char hex[64];
        // Hexadecimal notation holds a double exactly, so the expected values don't depend on any
        // decimal conversion.
        std::snprintf(hex, sizeof hex, "%a\n", value);
        sample.hex += hex;
    }
    sample.array = Json::Serialize(array);
    return sample;
}

// What Python's json reads is the exact value; what node's JSON reads and
// writes again is the same text, but for the ".0" node leaves off whole numbers.
TEST(JsonPeersTest, PythonAndNodeReadTheSameValuesAndNodeWritesTheSameText) {
    TempDir dir;
    const Sample sample = MakeSample();
    const auto array = dir.Path() / "numbers.json";
    const auto hex = dir.Path() / "numbers.hex";
    // The temporary streams close at the end of their statements, so both files are complete
    // before a command opens them.
    std::ofstream(array) << sample.array;
    std::ofstream(hex) << sample.hex;

    const std::string python = Output(
        "python3 -c 'import json,sys; a=json.load(open(sys.argv[1])); h=open(sys.argv[2]).read().split(); "
        "print(sum(1 for x,y in zip(a,h) if x!=float.fromhex(y)), len(a))' " + array.string() + " " + hex.string());
    // Python's zip stops at the shorter list, so the array's length is printed as well: no
    // mismatch among 400 values gives "0 400".
    EXPECT_EQ(python, "0 " + std::to_string(sample.values.size()) + "\n");

    const std::string node = Output(
        "node -e 'const fs=require(\"fs\"); const t=fs.readFileSync(process.argv[1],\"utf8\"); "
        "process.stdout.write(JSON.stringify(JSON.parse(t)))' " + array.string());
    std::string ours = sample.array;
    // The delimiter is part of the search so that 1.05 is left alone. Two characters go and the
    // delimiter stays: [2.0,1.05] becomes [2,1.05].
    for (std::size_t at; (at = ours.find(".0,")) != std::string::npos || (at = ours.find(".0]")) != std::string::npos;) {
        ours.erase(at, 2);
    }
    EXPECT_EQ(node, ours);
}

}  // namespace
}  // namespace brindle::test
