/*
 * Holds ManifestTable to the behaviour of the general JSON reader and checks its lookups. Each
 * text in the read cases goes through UtilsManifest::ParseManifest first, and the table must then
 * give the same pairs in the same order, or throw JsonError where that reader threw. Further tests
 * look up keys in a table of 5000 entries and in one that has been moved twice. They matter
 * because the table hands out views, which must stay valid for as long as the table lives.
 */
#include "hotfix/ManifestTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hotfix/UtilsManifest.h"

namespace brindle {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// There is no expected result here: the test works it out from the text with the JSON reader, so a
// new row needs only a name and a text.
struct ReadCase {
    const char* name;
    std::string text;
};

// Cases print by name in test lists and failures.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Nested(2) gives [["x"]]: as many brackets on each side as the depth, around one string.
std::string Nested(int depth) { return std::string(depth, '[') + "\"x\"" + std::string(depth, ']'); }

// The updater's reader must read exactly what the general JSON reader reads.
class ManifestTableReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ManifestTableReadTest, ReadsWhatTheJsonReaderReads) {
    const std::string& text = GetParam().text;
    Pairs expected;
    bool jsonReads = true;
    try {
        // The as_string call is inside the try as well, so a JsonError raised for a value that is
        // not a string also counts as a refusal.
        for (const auto& member : UtilsManifest::ParseManifest(text)) {
            expected.emplace_back(member.key(), member.value().as_string());
        }
    } catch (const JsonError&) {
        jsonReads = false;
    }
    // Returns before expected is used, since it may already hold the pairs read ahead of the
    // member that threw.
    if (!jsonReads) {
        EXPECT_THROW(ManifestTable::Parse(text), JsonError);
        return;
    }
    const ManifestTable table = ManifestTable::Parse(text);
    Pairs read;
    for (const auto& entry : table) read.emplace_back(entry.key, entry.value);
    // Vectors compare in order, so the table must also keep the order in which the JSON reader
    // lists the members.
    EXPECT_EQ(read, expected);
    // Find gives one value per key, so a text with a repeated key passes only if iteration shows a
    // single value for it too.
    for (const auto& [key, value] : expected) {
        ASSERT_NE(table.Find(key), nullptr) << key;
        EXPECT_EQ(*table.Find(key), value);
    }
    // The text comes back whole, including the spaces or byte order mark that the parse steps
    // over.
    EXPECT_EQ(table.Text(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ManifestTableReadTest,
    ::testing::Values(
        ReadCase{"Empty", "{}"}, ReadCase{"Plain", R"({"b/one.ab":"0a1b","a/two.ab":"ffff"})"},
        ReadCase{"SpacesEverywhere", " \n\t{ \"a\" :\t\"1\" ,\r\n \"b\"  :  \"2\"  } \n"},
        ReadCase{"EscapedKeysAndValues", R"({"q\"uote":"v\\1","s\/lash\n":"\u00e9t\u00e9","tab\t":"\ud83d\ude00"})"},
        ReadCase{"EscapeOnlyInValue", R"({"plain":"a\"b","next":"c"})"},
        ReadCase{"NonAsciiKeys", "{\"AssetBundles/\xC3\xA9t\xC3\xA9/\xE4\xB8\xAD.ab\":\"1\",\"\xF0\x9F\x98\x80\":\"2\"}"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"z\":\"1\",\"a\":\"2\"}"},
        ReadCase{"DuplicateKeepsFirstPlaceLastValue", R"({"a":"1","b":"2","a":"3","c":"4","b":"5"})"},
        ReadCase{"EscapedDuplicate", R"({"\u0061":"1","a":"2"})"}, ReadCase{"EmptyKeyAndValue", R"({"":""})"},
        ReadCase{"MarkNotAtStart", " \xEF\xBB\xBF{}"}, ReadCase{"NotJson", "not json"}, ReadCase{"Nothing", ""},
        ReadCase{"Truncated", R"({"a":"1")"}, ReadCase{"TruncatedString", R"({"a":"1)"},
        ReadCase{"TrailingComma", R"({"a":"1",})"}, ReadCase{"ExtraText", R"({"a":"1"} x)"},
        ReadCase{"SecondDocument", R"({"a":"1"}{"b":"2"})"}, ReadCase{"Array", R"(["a"])"},
        ReadCase{"Number", R"({"a":1})"}, ReadCase{"Null", R"({"a":"1","b":null})"},
        ReadCase{"ObjectValue", R"({"a":{"b":"c"}})"}, ReadCase{"RawTab", "{\"a\":\"x\ty\"}"},
        ReadCase{"RawNewlineInKey", "{\"a\nb\":\"1\"}"}, ReadCase{"LoneSurrogate", R"({"a":"\ud800"})"},
        ReadCase{"BadEscape", R"({"a":"\x41"})"}, ReadCase{"BadUtf8", "{\"a\":\"\xFF\"}"},
        ReadCase{"OverlongUtf8", "{\"a\":\"\xC0\xAF\"}"}, ReadCase{"SingleQuotes", "{'a':'1'}"},
        ReadCase{"Nesting300", "{\"a\":" + Nested(300) + "}"}, ReadCase{"Nesting600", "{\"a\":" + Nested(600) + "}"},
        ReadCase{"DocumentNesting600", Nested(600)},
        // Found by the manifest fuzzer: a value followed by a colon, not a comma.
        ReadCase{"ColonAfterValue", R"({"a":"xt":"0","1"}})"}, ReadCase{"ColonAfterLastValue", R"({"a":"1":"2"})"},
        ReadCase{"MissingComma", R"({"a":"1" "b":"2"})"}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

TEST(ManifestTableTest, FindsEveryKeyAndNoOther) {
    std::string text = "{";
    for (int i = 0; i < 5000; ++i) {
        // Entry 8 becomes "AssetBundles/g1/8.ab":"248", from 8 % 7 and 8 * 31. The comma goes
        // before each entry except the first, so none trails at the end.
        text += (i ? "," : "") + ("\"AssetBundles/g" + std::to_string(i % 7) + "/" + std::to_string(i) + ".ab\":\"") +
                std::to_string(i * 31) + "\"";
    }
    // The argument is a temporary that is gone after this statement, so the lookups below work
    // only if the table keeps the text itself.
    const ManifestTable table = ManifestTable::Parse(text + "}");
    ASSERT_EQ(table.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        const std::string key = "AssetBundles/g" + std::to_string(i % 7) + "/" + std::to_string(i) + ".ab";
        // Positions follow the order in the text. The assertion stops the test on a missing key
        // before Find's result is dereferenced.
        ASSERT_EQ(table.Position(key), static_cast<std::size_t>(i)) << key;
        EXPECT_EQ(*table.Find(key), std::to_string(i * 31));
    }
    // The numbers end at 4999, so this key has a familiar shape but no entry.
    EXPECT_EQ(table.Find("AssetBundles/g0/5000.ab"), nullptr);
    EXPECT_EQ(table.Position(""), ManifestTable::npos);
    EXPECT_EQ(ManifestTable().Find("a"), nullptr);
}

// Short texts live in a string's own buffer; the table's views must survive moves all the same.
TEST(ManifestTableTest, ViewsSurviveMoves) {
    ManifestTable table = ManifestTable::Parse(R"({"a":"1","\u0062":"\u0032"})");
    ManifestTable moved = std::move(table);
    ManifestTable assigned;
    // The first move constructed a table; this one assigns over an existing one, which is separate
    // code in a class.
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), 2u);
    EXPECT_EQ(*assigned.Find("a"), "1");
    EXPECT_EQ(*assigned.Find("b"), "2");
    EXPECT_EQ(assigned[1].key, "b");
}

}  // namespace
}  // namespace brindle
