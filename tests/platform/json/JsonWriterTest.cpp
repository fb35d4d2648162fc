/*
 * Holds the JSON writer to Boost's serializer for a long document and for single scalars, then
 * checks that a document written piece by piece equals the same one serialized whole. Fractions
 * are spelled out in the expected texts, because Boost writes them differently. The writer appends
 * to a string that its caller owns, so several calls build up one text.
 */
#include "platform/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "platform/json/Json.h"

namespace brindle::test {
namespace {

// A document of about 120 KB without fractions, so Boost's writer does it
// in one pass, much longer than the writer's stack buffer.
JsonValue LongDocument() {
    JsonArray items;
    for (int i = 0; i < 1500; ++i) {
        JsonObject item;
        // The line break puts an escape into a key of each item; the text below adds a quote, a
        // backslash, a control character and UTF-8.
        item["id\n" + std::to_string(i)] = i;
        item["text"] = std::string(40, static_cast<char>('a' + i % 26)) + "\"\\\x01\xc3\xa9";
        item["list"] = JsonArray{true, nullptr, -i};
        items.push_back(std::move(item));
    }
    return items;
}

TEST(JsonWriterTest, ALongValueIsWhatBoostWritesAfterWhatTheStringHeld) {
    const JsonValue document = LongDocument();
    const std::string boost = boost::json::serialize(document);
    // Guards the premise: a document made shorter could fit the buffer and no longer test the long
    // path.
    ASSERT_GT(boost.size(), 100'000u);
    EXPECT_EQ(Json::Serialize(document), boost);
    std::string out = "held:";
    JsonWriter(out).Value(document);
    EXPECT_EQ(out, "held:" + boost);
}

struct ScalarCase {
    const char* name;
    JsonValue value;
};

void PrintTo(const ScalarCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonWriterScalarTest : public ::testing::TestWithParam<ScalarCase> {};

// Scalars are written here, not by Boost; alone and beside a fraction (where
// the whole document is written here) they read as Boost writes them.
TEST_P(JsonWriterScalarTest, IsWrittenAsBoostWritesIt) {
    const JsonValue& value = GetParam().value;
    const std::string boost = boost::json::serialize(value);
    EXPECT_EQ(Json::Serialize(value), boost);
    EXPECT_EQ(Json::Serialize(JsonArray{value, 0.5}), "[" + boost + ",0.5]");
    JsonObject keyed;
    // A string case is also tried as a key, where it must be escaped just as it is as a value; the
    // other cases can't be keys and use "k".
    keyed[value.is_string() ? std::string(value.get_string()) : "k"] = 0.5;
    const std::string key = value.is_string() ? boost : "\"k\"";
    EXPECT_EQ(Json::Serialize(keyed), "{" + key + ":0.5}");
}

// Boost's text is the expectation even for infinity, which JSON has no number for. The Utf8 case
// has sequences of two, three and four bytes.
INSTANTIATE_TEST_SUITE_P(
    Scalars, JsonWriterScalarTest,
    ::testing::Values(ScalarCase{"Zero", 0}, ScalarCase{"Negative", -17},
                      ScalarCase{"LowestInt64", std::numeric_limits<std::int64_t>::min()},
                      ScalarCase{"HighestUint64", std::numeric_limits<std::uint64_t>::max()},
                      ScalarCase{"True", true}, ScalarCase{"False", false}, ScalarCase{"Null", nullptr},
                      ScalarCase{"EmptyString", ""}, ScalarCase{"Plain", " ~az09/{}:,"},
                      ScalarCase{"Quote", "a\"b"}, ScalarCase{"Backslash", "a\\b"},
                      ScalarCase{"Controls", "\x01\x1f\n\t\b\f\r"}, ScalarCase{"Delete", "a\x7f"},
                      ScalarCase{"Utf8", "\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80"},
                      ScalarCase{"Infinity", std::numeric_limits<double>::infinity()}),
    [](const auto& param) { return std::string(param.param.name); });

// A document assembled from parts reads as the same document serialised whole.
TEST(JsonWriterTest, PartsMakeTheTextOfTheWholeDocument) {
    const JsonValue inner = Json::Parse(R"({"f":[0.5,1e-7,2.0],"s":"\u00e9\n","n":null})");
    const std::string key = "k\"\\\t\x1f/";
    std::string out;
    JsonWriter writer(out);
    // Raw() adds its text as it is, so braces, colons and commas are up to the caller; String()
    // adds the quotes and escapes.
    writer.Raw("{");
    writer.String(key);
    writer.Raw(":");
    writer.Value(inner);
    writer.Raw(R"(,"plain":)");
    writer.Value(JsonValue(3));
    writer.Raw("}");
    // Filled in the order the parts were written, since objects serialize in insertion order and
    // the texts are compared whole.
    JsonObject whole;
    whole[key] = inner;
    whole["plain"] = 3;
    EXPECT_EQ(out, Json::Serialize(whole));
}

}  // namespace
}  // namespace brindle::test
