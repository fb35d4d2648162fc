// One live file fetched again after the update, from a real content server:
// damaged or missing bytes are made whole, a server that keeps serving bad
// bytes or failing ends the fetch with the reason, and nothing loops.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "UpdaterHarness.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kDll = "HotFixDll/HotFix_Project.dll";
const std::string kBundle = "AssetBundles/maps/one.bundle";

struct RepairCase {
    const char* name;
    std::string key;
    // Spoils the live folder after the update.
    void (*damage)(const fs::path& live);
    std::string fault;  // on the file's served path ("" for none)
    int requests;
    std::string error;  // part of the reason; "" when the file is made whole
};

void PrintTo(const RepairCase& c, std::ostream* out) {
    *out << c.name;
}

void AppendByte(const fs::path& live) {
    std::ofstream(live / kDll, std::ios::app) << "x";
}
void Remove(const fs::path& live) {
    fs::remove(live / kDll);
}

class ContentRepairTest : public ::testing::TestWithParam<RepairCase> {
protected:
    test::UpdaterHarness harness;
    LogCapture log;
};

TEST_P(ContentRepairTest, FetchesTheOneFileAgainOrSaysWhyNot) {
    const RepairCase& c = GetParam();
    harness.Publish({{kDll, std::string(5000, 'd')}, {kBundle, std::string(4000, 'm')}});
    HotFixManager& updater = harness.StartUpdate();
    ASSERT_TRUE(harness.RunUntilComplete());
    c.damage(harness.Live());
    const std::string damaged = harness.ReadText(harness.Live() / kDll);
    harness.Server().Reset();
    if (!c.fault.empty()) harness.Server().AddFault(harness.FilePath(c.key) + ":" + c.fault);

    std::optional<std::string> result;
    updater.Refetch(c.key, [&result](const std::string& error) { result = error; });
    ASSERT_TRUE(harness.RunUntil([&] { return result.has_value(); }, 20));
    harness.RunUntil([] { return false; }, 0.3);

    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath(c.key)), c.requests);
    EXPECT_EQ(harness.Server().RequestCount(harness.FilePath("manifest.txt")), 0)
        << "only the file is fetched";
    EXPECT_FALSE(fs::exists(harness.Staging()));
    if (c.error.empty()) {
        EXPECT_EQ(*result, "");
        EXPECT_EQ(harness.LiveMismatch(), "");
        EXPECT_TRUE(log.Contains("fetched again:" + c.key));
    } else {
        EXPECT_NE(result->find(c.error), std::string::npos) << *result;
        EXPECT_EQ(harness.ReadText(harness.Live() / kDll), damaged)
            << "nothing else is written over the live file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentRepairTest,
    ::testing::Values(
        RepairCase{"ChangedFileIsMadeWhole", kDll, &AppendByte, "", 1, ""},
        RepairCase{"MissingFileIsMadeWhole", kDll, &Remove, "", 1, ""},
        RepairCase{"FailingTwiceThenServedAfterTheWaits", kDll, &AppendByte, "fail=2:status=503", 3,
                   ""},
        RepairCase{"ServedBytesStillWrongAreNotFetchedAgain", kDll, &AppendByte, "corrupt", 1,
                   "HotFixDll/HotFix_Project.dll: the file fetched again is "},
        RepairCase{"AlwaysMissingEndsAfterThreeTries", kDll, &AppendByte, "status=404", 3,
                   "HotFixDll/HotFix_Project.dll could not be fetched again (3 tries): "},
        RepairCase{"KeyTheManifestDoesNotNameIsNotRequested", "AssetBundles/none.bundle",
                   &AppendByte, "", 0, "no manifest entry for AssetBundles/none.bundle"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brindle
