/*
 * Checks how LaunchSettings::From maps a settings document to launch values, first with the four
 * addresses present and then from an empty Settings.
 */
#include "launch/LaunchSettings.h"

#include <gtest/gtest.h>

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

TEST(LaunchSettingsTest, TakesTheBootsValuesAndTheContentServers) {
    const LaunchSettings got = LaunchSettings::From(Settings(JsonObject{
        {"ContentBaseURL", "https://cdn.test/"},
        {"RemoteServerHost", "game.test"},
        {"DownloadPageURL", "https://cdn.test/download"},
        {"StoreListingURL", "https://store.test/app"},
    }));
    // The trailing slash of ContentBaseURL is dropped here, while the other three values come
    // through unchanged.
    EXPECT_EQ(got.content.baseURL, "https://cdn.test");
    EXPECT_EQ(got.remoteServerHost, "game.test");
    EXPECT_EQ(got.downloadPageURL, "https://cdn.test/download");
    EXPECT_EQ(got.storeListingURL, "https://store.test/app");

    // Absent keys are no error: the host stays empty and the size limit takes its default.
    const LaunchSettings none = LaunchSettings::From(Settings());
    EXPECT_EQ(none.remoteServerHost, "");
    EXPECT_EQ(none.content.maxDocumentBytes, ContentSettings::kDefaultMaxDocumentBytes);
}

}  // namespace
}  // namespace brindle
