/*
 * Runs the promotion of staged files into a live folder on real temporary directories, one table
 * row at a time. Each row writes its live and staged trees, promotes the listed keys, then reads
 * the live tree back as a map of relative path to bytes and compares it whole, so a stray, lost or
 * stale file fails the row. The staging folder must be gone afterwards, and a second call must
 * succeed without it.
 */
#include "hotfix/ContentPromoter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

void Write(const fs::path& root, const Files& files) {
    for (const auto& [key, text] : files) {
        // An output stream does not create missing folders, so the parents have to exist before
        // the file is opened.
        fs::create_directories((root / key).parent_path());
        std::ofstream(root / key, std::ios::binary) << text;
    }
}

// Every regular file below root by its relative path, with its bytes.
Files Read(const fs::path& root) {
    Files files;
    // The directory iterator throws on a missing root; an absent folder reads as an empty tree
    // instead.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ostringstream text;
        text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        // The generic form uses forward slashes, so these paths compare equal to the keys written
        // in the table.
        files[entry.path().lexically_relative(root).generic_string()] = text.str();
    }
    return files;
}

struct PromoteCase {
    const char* name;
    Files live;
    Files staged;
    // May name a file that was not staged, and may leave out one that was.
    std::vector<std::string> keys;
    Files expected;
};

// Cases print by name in test lists and failures.
void PrintTo(const PromoteCase& c, std::ostream* out) { *out << c.name; }

class ContentPromoterTest : public ::testing::TestWithParam<PromoteCase> {};

TEST_P(ContentPromoterTest, LiveHoldsTheStagedKeysAndWhatItHadBesides) {
    const PromoteCase& c = GetParam();
    test::TempDir tmp;
    const fs::path live = tmp / "HotFix";
    const fs::path staging = tmp / "HotFixTemp";
    // Write makes folders only for the files it is given, so a row with no live files would
    // otherwise start without a live folder.
    fs::create_directories(live);
    Write(live, c.live);
    Write(staging, c.staged);
    ASSERT_EQ(ContentPromoter::Promote(c.keys, staging, live, true), "");
    EXPECT_EQ(Read(live), c.expected);
    EXPECT_FALSE(fs::exists(staging));
    // Called again, as after a failure: nothing is left to do and nothing changes.
    ASSERT_EQ(ContentPromoter::Promote(c.keys, staging, live, true), "");
    EXPECT_EQ(Read(live), c.expected);
}

const Files kRelease = {{"AssetBundles/maps/a.bundle", "a"},
                        {"AssetBundles/maps/deep/b.bundle", "b"},
                        {"AssetBundles/ui/c.bundle", "c"},
                        {"HotFixDll/HotFix_Project.dll", "dll"}};
// Has no manifest.txt, yet the FirstStart row expects that file to arrive in the live folder: it
// is promoted without being listed.
const std::vector<std::string> kReleaseKeys = {"AssetBundles/maps/a.bundle", "AssetBundles/maps/deep/b.bundle",
                                               "AssetBundles/ui/c.bundle", "HotFixDll/HotFix_Project.dll"};

// Insert keeps the entry already in files when both maps hold a key, so more can add paths but not
// replace bytes.
Files With(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

// In LiveFolderKeepsItsOtherFiles, a.bundle goes from "old a" to "a" while kept.bundle, which is
// no key, stays "k". A key without a staged file is no error, and b.bundle, staged but not listed
// in the last row, stays out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentPromoterTest,
    ::testing::Values(
        PromoteCase{"FirstStart", {}, With(kRelease, {{"manifest.txt", "{}"}}), kReleaseKeys,
                    With(kRelease, {{"manifest.txt", "{}"}})},
        PromoteCase{"LeftoverInANewFolderStaysOut", {},
                    With(kRelease, {{"AssetBundles/maps/old.bundle", "old"}, {"AssetBundles/ui/c.bundle.part", "p"}}),
                    kReleaseKeys, kRelease},
        PromoteCase{"LiveFolderKeepsItsOtherFiles",
                    {{"AssetBundles/maps/kept.bundle", "k"}, {"AssetBundles/maps/a.bundle", "old a"}}, kRelease,
                    kReleaseKeys, With(kRelease, {{"AssetBundles/maps/kept.bundle", "k"}})},
        PromoteCase{"KeyWithoutAStagedFile", {}, kRelease,
                    {"AssetBundles/maps/a.bundle", "AssetBundles/maps/gone.bundle", "AssetBundles/maps/deep/b.bundle",
                     "AssetBundles/ui/c.bundle", "HotFixDll/HotFix_Project.dll"},
                    kRelease},
        PromoteCase{"StagedFileNotAKey", {}, kRelease,
                    {"AssetBundles/maps/a.bundle", "AssetBundles/ui/c.bundle", "HotFixDll/HotFix_Project.dll"},
                    {{"AssetBundles/maps/a.bundle", "a"},
                     {"AssetBundles/ui/c.bundle", "c"},
                     {"HotFixDll/HotFix_Project.dll", "dll"}}}),
    [](const ::testing::TestParamInfo<PromoteCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace brindle
