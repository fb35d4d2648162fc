/*
 * Checks bytes held in memory against the hash a manifest gives for their key, with the manifest
 * coming from a file in the content folder or from a callback. The file lists the hash of "on
 * disk" and the callback's table that of "held", so the bytes that pass show which manifest was
 * asked. An empty string means a match.
 */
#include "hotfix/ContentCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "hotfix/ManifestTable.h"
#include "hotfix/UtilsHash.h"

namespace brindle {
namespace {

constexpr const char* kDll = "HotFixDll/HotFix_Project.dll";

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string ManifestOf(const std::string& bytes) {
    return std::string("{\"") + kDll + "\":\"" + UtilsHash::Get(std::string_view(bytes)) + "\"}";
}

class ContentCheckTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of this statement, so the manifest is fully written
    // before a test reads it.
    ContentCheckTest() { std::ofstream(dir / "manifest.txt") << ManifestOf("on disk"); }
    test::TempDir dir;
};

TEST_F(ContentCheckTest, ReadsTheLiveManifestWhenTheUpdaterHoldsNone) {
    // A callback that returns null must act like no callback: both fall back to the file.
    for (const ContentCheck& check : {ContentCheck(dir.Path()), ContentCheck(dir.Path(), [] { return nullptr; })}) {
        EXPECT_EQ(check.Mismatch(kDll, Bytes("on disk")), "");
        EXPECT_NE(check.Mismatch(kDll, Bytes("held")), "");
    }
}

// The manifest the updater installed is asked, not the file parsed again.
TEST_F(ContentCheckTest, AsksTheUpdatersManifestFirst) {
    const ManifestTable held = ManifestTable::Parse(ManifestOf("held"));
    // The lambda hands out a pointer to held, so held must outlive check.
    const ContentCheck check(dir.Path(), [&held] { return &held; });
    EXPECT_EQ(check.Mismatch(kDll, Bytes("held")), "");
    EXPECT_EQ(check.Mismatch(kDll, Bytes("on disk")),
              std::string(kDll) + " is " + UtilsHash::Get(std::string_view("on disk")) + ", the manifest says " +
                  UtilsHash::Get(std::string_view("held")));
    EXPECT_EQ(check.Mismatch("AssetBundles/none.bundle", Bytes("x")), "no manifest entry for AssetBundles/none.bundle");
}

}  // namespace
}  // namespace brindle
