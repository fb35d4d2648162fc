#pragma once

#include <string>

#include "hotfix/ContentSettings.h"

namespace brindle {

class Settings;

// The boot's values from the settings document, given at construction.
struct LaunchSettings {
    // Where the server information document is fetched, with its limits and keys.
    ContentSettings content;
    // "RemoteServerHost": the game server the boot points the connection at
    // when the scene does not choose the address itself.
    std::string remoteServerHost;
    // "DownloadPageURL" and "StoreListingURL": what the forced update dialog
    // opens on Android and on iOS.
    std::string downloadPageURL;
    std::string storeListingURL;

    static LaunchSettings From(const Settings& settings);
};

}  // namespace brindle
