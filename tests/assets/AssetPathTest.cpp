/*
 * Runs the path helpers and the URL-to-local-name mapping through tables of cases. Each table is a
 * struct of C strings, a parameterised fixture, one test body and a list of named cases. The body
 * calls the static function under test and compares the result with the row. No engine, file or
 * network is involved, and the cases share no state, so a new rule usually needs only a new row.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "assets/AssetPath.h"
#include "assets/LoadManager.h"
#include "hotfix/UtilsHash.h"

namespace brindle {
namespace {

// The slash between directory and name belongs to neither part, while the dot belongs to the
// extension.
struct PathCase {
    const char* name;
    const char* path;
    const char* directory;
    const char* nameWithoutExtension;
    const char* extension;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase. A failure then prints the case name instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class AssetPathSplitTest : public testing::TestWithParam<PathCase> {};

TEST_P(AssetPathSplitTest, SplitsAtTheLastSlashAndDot) {
    const PathCase& c = GetParam();
    EXPECT_EQ(AssetPath::Directory(c.path), c.directory);
    EXPECT_EQ(AssetPath::NameWithoutExtension(c.path), c.nameWithoutExtension);
    EXPECT_EQ(AssetPath::Extension(c.path), c.extension);
}

// Only a dot after the last slash can start an extension: "a.d/b" has none, and "a/b.tar.gz" gives
// "b.tar" and ".gz". A dot at the very end stays in the name, so "a/b." gives "b." and an empty
// extension. Nothing is lowered or cut off, so ".MP3" keeps its capitals and ".mp3?v=2" its query.
INSTANTIATE_TEST_SUITE_P(
    Paths, AssetPathSplitTest,
    testing::Values(PathCase{"Plain", "Sounds/click.wav", "Sounds", "click", ".wav"},
                    PathCase{"NoDirectory", "click.wav", "", "click", ".wav"},
                    PathCase{"CapitalExtension", "a/b.MP3", "a", "b", ".MP3"},
                    PathCase{"TwoDots", "a/b.tar.gz", "a", "b.tar", ".gz"},
                    PathCase{"DotOnlyInDirectory", "a.d/b", "a.d", "b", ""},
                    PathCase{"DotEndsThePath", "a/b.", "a", "b.", ""},
                    PathCase{"Absolute", "/data/x.ogg", "/data", "x", ".ogg"},
                    PathCase{"QueryAfterExtension", "https://h/b.mp3?v=2", "https://h", "b", ".mp3?v=2"}),
    [](const auto& test) { return std::string(test.param.name); });

struct JoinCase {
    const char* name;
    const char* first;
    const char* second;
    const char* joined;
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class AssetPathJoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(AssetPathJoinTest, PutsOneSlashBetween) {
    EXPECT_EQ(AssetPath::Join(GetParam().first, GetParam().second), GetParam().joined);
}

// A slash is added only when the first part is not empty and does not already end in one. An
// absolute second part replaces the first completely: "res" and "/x/a.wav" give "/x/a.wav".
INSTANTIATE_TEST_SUITE_P(Joins, AssetPathJoinTest,
                         testing::Values(JoinCase{"Plain", "res", "a.wav", "res/a.wav"},
                                         JoinCase{"FirstEndsWithSlash", "res/", "a.wav", "res/a.wav"},
                                         JoinCase{"EmptyFirst", "", "a.wav", "a.wav"},
                                         JoinCase{"AbsoluteSecond", "res", "/x/a.wav", "/x/a.wav"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct LocalPathCase {
    const char* name;
    const char* url;
    const char* suffix;  // after the 32 digits; nullptr: the URL comes back unchanged
};

void PrintTo(const LocalPathCase& c, std::ostream* out) { *out << c.name; }

class GetLocalPathTest : public testing::TestWithParam<LocalPathCase> {};

TEST_P(GetLocalPathTest, IsTheUrlsDigestAndExtension) {
    const LocalPathCase& c = GetParam();
    std::string local = LoadManager::GetLocalPath(c.url);
    if (!c.suffix) {
        EXPECT_EQ(local, c.url);
        return;
    }
    // regex_match must cover the whole string, so the pattern ends in ".*" to let the extension
    // follow the 32 lower-case hex digits.
    EXPECT_TRUE(std::regex_match(local, std::regex("[0-9a-f]{32}.*"))) << local;
    // The digest is taken over the whole URL, query included, so two URLs that differ only in
    // "?v=2" are hashed separately.
    EXPECT_EQ(local, UtilsHash::Get2(std::string_view(c.url)) + c.suffix);
}

// Only a URL that begins with http or https is mapped. The last case has such a URL inside a
// longer text and must come back as it was.
INSTANTIATE_TEST_SUITE_P(
    Urls, GetLocalPathTest,
    testing::Values(LocalPathCase{"Https", "https://cdn.example.com/sounds/b.mp3", ".mp3"},
                    LocalPathCase{"HttpWithoutDot", "http://cdn.example.com/sounds/b", ""},
                    LocalPathCase{"QueryStaysInTheExtension", "https://cdn.example.com/b.mp3?v=2", ".mp3?v=2"},
                    LocalPathCase{"Ftp", "ftp://cdn.example.com/b.mp3", nullptr},
                    LocalPathCase{"HttpsNotAtTheStart", "see https://cdn.example.com/b.mp3", nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brindle
