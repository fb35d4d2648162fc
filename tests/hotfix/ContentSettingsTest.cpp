/*
 * Builds a settings object from a small JSON document and checks the three content server values
 * read from it. Each row gives one document and the full expected result, so a row that sets one
 * value also shows that the other two keep their defaults.
 */
#include "hotfix/ContentSettings.h"

#include <gtest/gtest.h>

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

struct FromCase {
    const char* name;
    JsonObject document;
    std::string baseURL;
    std::uint64_t maxDocumentBytes;
    std::vector<std::string> trustedKeys;
};

void PrintTo(const FromCase& c, std::ostream* out) { *out << c.name; }

// Taken from the class itself, so the rows still hold if the default changes.
constexpr std::uint64_t kDefault = ContentSettings::kDefaultMaxDocumentBytes;

class ContentSettingsTest : public ::testing::TestWithParam<FromCase> {};

TEST_P(ContentSettingsTest, TakesTheContentServersValues) {
    const ContentSettings got = ContentSettings::From(Settings(GetParam().document));
    EXPECT_EQ(got.baseURL, GetParam().baseURL);
    EXPECT_EQ(got.maxDocumentBytes, GetParam().maxDocumentBytes);
    EXPECT_EQ(got.trustedKeys, GetParam().trustedKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ContentSettingsTest,
    ::testing::Values(
        FromCase{"Empty", {}, "", kDefault, {}},
        FromCase{"BaseWithoutSlash", {{"ContentBaseURL", "https://cdn.test/game"}}, "https://cdn.test/game", kDefault, {}},
        FromCase{"TrailingSlashesDropped", {{"ContentBaseURL", "https://cdn.test//"}}, "https://cdn.test", kDefault, {}},
        FromCase{"DocumentLimit", {{"MaxDocumentBytes", 4096}}, "", 4096, {}},
        FromCase{"ZeroLimitKeepsTheDefault", {{"MaxDocumentBytes", 0}}, "", kDefault, {}},
        FromCase{"OneKey", {{"ContentPublicKey", "KEY1"}}, "", kDefault, {"KEY1"}},
        FromCase{"KeysDuringARotation", {{"ContentPublicKey", JsonArray{"KEY1", "KEY2"}}}, "", kDefault,
                 {"KEY1", "KEY2"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brindle
