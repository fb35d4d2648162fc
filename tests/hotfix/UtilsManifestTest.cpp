/*
 * Checks how UtilsManifest turns two content states into an ordered list of Delete, Modify and Add
 * entries. One group of tests compares two manifest files, another compares a directory on disk
 * with a manifest by hashing the files found. An absent file or directory counts as an empty
 * state, while a manifest that is present but malformed throws JsonError. Order is part of the
 * contract: deletes and modifies come first and adds follow in the order of the new manifest.
 * EntriesOf flattens a result so that both content and order can be compared.
 */
#include "hotfix/UtilsManifest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "hotfix/UtilsHash.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Operate = UtilsManifest::Operate;
using Entries = std::vector<std::pair<std::string, Operate>>;
constexpr Operate kDelete = Operate::Delete;
constexpr Operate kModify = Operate::Modify;
constexpr Operate kAdd = Operate::Add;

// Copies into a vector of pairs, whose equality is sensitive to order; the set used for walked
// entries further down is not.
Entries EntriesOf(const UtilsManifest::Differences& diffs) { return {diffs.begin(), diffs.end()}; }

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// ToJson writes these numbers out, as in {"a":0} for a Delete, so renumbering the enum would
// change the meaning of text already produced.
TEST(UtilsManifestTest, OperateKeepsItsStoredValues) {
    EXPECT_EQ(static_cast<int>(Operate::Delete), 0);
    EXPECT_EQ(static_cast<int>(Operate::Modify), 1);
    EXPECT_EQ(static_cast<int>(Operate::Add), 2);
}

TEST(UtilsManifestTest, ManifestDifferencesInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> from;  // nullopt: no file
        std::optional<std::string> to;
        // Keys in this set are left out of the result whichever operation they would have had.
        UtilsManifest::PathSet withoutPaths;
        Entries expected;
    };
    // In "shifted runs" the old keys are a, x, b, c, e and the new ones a, b, y, c, e. Walking the
    // old order gives x deleted, b modified and e modified; only then comes y, although it stands
    // before c in the new file. Matching is by key, so a pure change of position, as for c, yields
    // nothing. Keys and hashes are compared as exact text: "ab12" against "AB12" is a Modify, and
    // "d/x" against "d\x" is a Delete plus an Add.
    const std::vector<Case> cases = {
        {"first install", std::nullopt, R"({"z":"1","a":"2","m":"3"})", {}, {{"z", kAdd}, {"a", kAdd}, {"m", kAdd}}},
        {"empty old state", "{}", R"({"c":"1","a":"2","b":"3"})", {}, {{"c", kAdd}, {"a", kAdd}, {"b", kAdd}}},
        {"identical", R"({"a":"1","b":"2"})", R"({"b":"2","a":"1"})", {}, {}},
        {"letter case", R"({"a":"ab12"})", R"({"a":"AB12"})", {}, {{"a", kModify}}},
        {"deletes and modifies in old order, then adds in new order",
         R"({"x":"1","m":"1","a":"1","k":"1"})", R"({"n":"1","k":"2","z":"3","m":"1"})", {},
         {{"x", kDelete}, {"a", kDelete}, {"k", kModify}, {"n", kAdd}, {"z", kAdd}}},
        {"reversed order", R"({"a":"1","b":"1","c":"1","d":"1"})", R"({"d":"1","c":"1","b":"2","a":"1"})", {},
         {{"b", kModify}}},
        {"shifted runs", R"({"a":"1","x":"1","b":"1","c":"1","e":"1"})", R"({"a":"1","b":"2","y":"1","c":"1","e":"3"})",
         {}, {{"x", kDelete}, {"b", kModify}, {"e", kModify}, {"y", kAdd}}},
        {"new state missing", R"({"b":"1","a":"2"})", std::nullopt, {}, {{"b", kDelete}, {"a", kDelete}}},
        {"neither file", std::nullopt, std::nullopt, {}, {}},
        {"separators differ", R"({"d/x":"1"})", R"({"d\\x":"1"})", {}, {{"d/x", kDelete}, {"d\\x", kAdd}}},
        {"without paths",
         R"({"manifest.txt":"1","a":"1","gone":"1"})", R"({"filesize.txt":"2","a":"2","manifest.txt":"9","b":"3"})",
         {"manifest.txt", "filesize.txt", "gone"}, {{"a", kModify}, {"b", kAdd}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        // With nullopt not even the directory is created, so the comparison has to cope with an
        // absent parent as well.
        if (c.from) WriteText(tmp / "HotFix/manifest.txt", *c.from);
        if (c.to) WriteText(tmp / "HotFixTemp/manifest.txt", *c.to);
        const auto diffs = UtilsManifest::ManifestManifestDifferences(
            tmp / "HotFix/manifest.txt", tmp / "HotFixTemp/manifest.txt", c.withoutPaths);
        EXPECT_EQ(EntriesOf(diffs), c.expected);
    }
}

TEST(UtilsManifestTest, ThrowsOnAnythingButAnObjectOfStrings) {
    // Covers broken text, valid JSON whose top level is not an object, and objects holding a value
    // that is not a string. An empty file belongs to the first kind and throws, unlike an absent
    // one.
    const std::vector<std::string> bad = {
        "", "not json", R"({"a":"1")", "[\"a\"]", "\"text\"", "42", "null",
        R"({"a":1})", R"({"a":"1","b":null})", R"({"a":{"b":"c"}})", R"({"a":["x"]})", R"({"a":true})",
    };
    const std::string good = R"({"a":"1"})";
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(UtilsManifest::ParseManifest(text), JsonError);
        test::TempDir tmp;
        WriteText(tmp / "bad.txt", text);
        WriteText(tmp / "good.txt", good);
        // The bad manifest is tried on each side in turn, so neither the old nor the new state may
        // be read leniently.
        EXPECT_THROW(UtilsManifest::ManifestManifestDifferences(tmp / "bad.txt", tmp / "good.txt"), JsonError);
        EXPECT_THROW(UtilsManifest::ManifestManifestDifferences(tmp / "good.txt", tmp / "bad.txt"), JsonError);
        EXPECT_THROW(UtilsManifest::DirectoryManifestDifferences(tmp.Path(), tmp / "bad.txt", tmp.Path()),
                     JsonError);
    }
}

TEST(UtilsManifestTest, ParseManifestKeepsFileOrderAndDropsAByteOrderMark) {
    // The second text is the same manifest behind a UTF-8 byte order mark. It is an ordinary
    // literal because a raw string would not translate the \x escapes.
    for (std::string text : {R"({"z":"1","a":"2","m":"3"})", "\xEF\xBB\xBF{\"z\":\"1\",\"a\":\"2\",\"m\":\"3\"}"}) {
        const JsonObject manifest = UtilsManifest::ParseManifest(text);
        std::vector<std::string> keys;
        for (const auto& member : manifest) keys.emplace_back(member.key());
        // The keys are deliberately not alphabetical, so a parser that sorted them would fail
        // here. The order of Add entries rests on this.
        EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"})) << text;
    }
    // Only a mark at the very start is dropped.
    EXPECT_THROW(UtilsManifest::ParseManifest(" \xEF\xBB\xBF{}"), JsonError);
}

TEST(UtilsManifestTest, DifferencesRefuseDuplicatesAndSurviveCopies) {
    UtilsManifest::Differences diffs;
    diffs.Add("HotFixDll/HotFix_Project.dll", kModify);
    diffs.Add("a", kDelete);
    // A key can be added once, even if the second operation differs. The refused call must leave
    // the list as it was, so "a" is still a Delete below.
    EXPECT_THROW(diffs.Add("a", kAdd), std::invalid_argument);
    EXPECT_EQ(EntriesOf(diffs), (Entries{{"HotFixDll/HotFix_Project.dll", kModify}, {"a", kDelete}}));

    // Held in an optional so that the original can be destroyed while the copy lives on. Any
    // lookup data in the copy that still referred to the original's strings would then dangle.
    std::optional<UtilsManifest::Differences> original(diffs);
    UtilsManifest::Differences copy = *original;
    original.reset();
    ASSERT_NE(copy.Find("HotFixDll/HotFix_Project.dll"), nullptr);
    EXPECT_EQ(*copy.Find("HotFixDll/HotFix_Project.dll"), kModify);
    EXPECT_EQ(copy.Find("missing"), nullptr);
    // The check for duplicates has to work in the copy too, not just the lookup.
    EXPECT_THROW(copy.Add("a", kAdd), std::invalid_argument);
    EXPECT_EQ(Json::Serialize(copy.ToJson()), R"({"HotFixDll/HotFix_Project.dll":1,"a":0})");
}

// A content directory on disk and a manifest describing its next state.
class DirectoryManifestTest : public testing::Test {
protected:
    // Leaves four files and one empty directory under content_. The empty directory must not
    // appear in any result, since differences are about files. manifest_ is only given a path
    // here; a test that does not call WriteManifest runs without a manifest.
    void SetUp() override {
        content_ = tmp_ / "HotFix";
        WriteText(content_ / "keep.txt", "same");
        WriteText(content_ / "changed.txt", "old bytes");
        WriteText(content_ / "extra.txt", "unlisted");
        WriteText(content_ / "AssetBundles/ui/nested.bundle", "unlisted too");
        fs::create_directories(content_ / "AssetBundles/empty");
        manifest_ = tmp_ / "manifest.txt";
    }

    // The order of the entries matters: it becomes the member order of the file, and the expected
    // Add entries follow it.
    void WriteManifest(const std::vector<std::pair<std::string, std::string>>& entries) {
        JsonObject object;
        for (const auto& [key, value] : entries) object[key] = value;
        WriteText(manifest_, Json::Serialize(object));
    }

    // Walk order within a directory is the platform's, so Delete/Modify
    // entries are compared as a set; the Add entries must follow in order.
    static void ExpectWalkedThenAdded(const UtilsManifest::Differences& diffs, std::set<Entries::value_type> walked,
                                      const Entries& added) {
        Entries all = EntriesOf(diffs);
        // Fatal because the iterators below step walked.size() places into the list and would run
        // past the end of a shorter one. With 3 walked and 2 added entries, the first 3 are
        // compared as a set and the last 2 as a sequence.
        ASSERT_EQ(all.size(), walked.size() + added.size());
        EXPECT_EQ(std::set<Entries::value_type>(all.begin(), all.begin() + walked.size()), walked);
        EXPECT_EQ(Entries(all.begin() + walked.size(), all.end()), added);
    }

    // Declared first, so it is destroyed after the two paths that point into it.
    test::TempDir tmp_;
    fs::path content_;
    fs::path manifest_;
};

TEST_F(DirectoryManifestTest, KeysRelativeToTheContentRoot) {
    // keep.txt is listed with the hash of its real content and so gives no entry. changed.txt is
    // listed with another hash and gives a Modify. The two names without a file give Adds, in the
    // order written here.
    WriteManifest({{"missing.dll", "00"}, {"keep.txt", UtilsHash::Get("same")},
                   {"changed.txt", UtilsHash::Get("new bytes")}, {"AssetBundles/gone.bundle", "11"}});
    // A trailing "/" on the base must not change the keys; cutting one character too many or too
    // few from the walked path would turn every match into a Delete plus an Add.
    for (const fs::path& relativeTo : {content_, fs::path(content_.string() + "/")}) {
        SCOPED_TRACE(relativeTo);
        ExpectWalkedThenAdded(
            UtilsManifest::DirectoryManifestDifferences(content_, manifest_, relativeTo),
            {{"changed.txt", kModify}, {"extra.txt", kDelete}, {"AssetBundles/ui/nested.bundle", kDelete}},
            {{"missing.dll", kAdd}, {"AssetBundles/gone.bundle", kAdd}});
    }
}

TEST_F(DirectoryManifestTest, EmptyRelativeToUsesWalkedPathsAsKeys) {
    const std::string keep = (content_ / "keep.txt").string();
    const std::string changed = (content_ / "changed.txt").string();
    // With an empty base the key is the whole walked path, so the short "keep.txt" matches no
    // walked file and ends up as an Add.
    WriteManifest({{keep, UtilsHash::Get("same")}, {changed, UtilsHash::Get("other")}, {"keep.txt", "x"}});
    ExpectWalkedThenAdded(UtilsManifest::DirectoryManifestDifferences(content_, manifest_, ""),
                          {{changed, kModify},
                           {(content_ / "extra.txt").string(), kDelete},
                           {(content_ / "AssetBundles/ui/nested.bundle").string(), kDelete}},
                          {{"keep.txt", kAdd}});
}

TEST_F(DirectoryManifestTest, WithoutPathsAreNeverReported) {
    WriteManifest({{"manifest.txt", "00"}, {"keep.txt", UtilsHash::Get("same")},
                   {"changed.txt", UtilsHash::Get("new bytes")}});
    // Without the set these three names would give an Add, a Delete and a Modify, so the filter is
    // seen to work for each operation.
    ExpectWalkedThenAdded(UtilsManifest::DirectoryManifestDifferences(
                              content_, manifest_, content_, {"manifest.txt", "extra.txt", "changed.txt"}),
                          {{"AssetBundles/ui/nested.bundle", kDelete}}, {});
}

TEST_F(DirectoryManifestTest, OneSideMissing) {
    // No manifest has been written yet, so the new state is empty and every file on disk is to be
    // deleted.
    ExpectWalkedThenAdded(UtilsManifest::DirectoryManifestDifferences(content_, manifest_, content_),
                          {{"keep.txt", kDelete}, {"changed.txt", kDelete}, {"extra.txt", kDelete},
                           {"AssetBundles/ui/nested.bundle", kDelete}},
                          {});

    WriteManifest({{"b", "1"}, {"keep.txt", UtilsHash::Get("same")}, {"a", "2"}});
    const fs::path absent = tmp_ / "absent";
    // Without the directory every listed key is added, even one whose file exists elsewhere.
    EXPECT_EQ(EntriesOf(UtilsManifest::DirectoryManifestDifferences(absent, manifest_, content_)),
              (Entries{{"b", kAdd}, {"keep.txt", kAdd}, {"a", kAdd}}));

    // With neither side present there is nothing to compare, and the result is empty instead of an
    // error.
    fs::remove(manifest_);
    EXPECT_TRUE(UtilsManifest::DirectoryManifestDifferences(absent, manifest_, content_).empty());
}

}  // namespace
}  // namespace brindle
