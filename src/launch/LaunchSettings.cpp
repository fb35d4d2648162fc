/*
 * Gathers the launch settings into one value: ContentSettings reads its own part, and the three
 * text settings fall back to empty strings.
 */
#include "launch/LaunchSettings.h"

#include "platform/settings/Settings.h"

namespace brindle {

LaunchSettings LaunchSettings::From(const Settings& settings) {
    LaunchSettings values;
    values.content = ContentSettings::From(settings);
    values.remoteServerHost = settings.StringOr("RemoteServerHost", "");
    values.downloadPageURL = settings.StringOr("DownloadPageURL", "");
    values.storeListingURL = settings.StringOr("StoreListingURL", "");
    return values;
}

}  // namespace brindle
