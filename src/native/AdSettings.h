#pragma once

#include <string>

#include "platform/json/Json.h"

namespace brindle {

class Settings;

// The advertising values of the settings file. The check-value texts and the
// mediation configuration are secrets shared with the servers: they go into
// the SDK and the check value, never into a log line.
struct AdSettings {
    std::string appId;
    std::string appName;
    std::string logTag;
    std::string rewardPlacementId;
    std::string fullScreenVideoPlacementId;
    std::string splashPlacementId;
    std::string bannerPlacementId;
    std::string feedPlacementId;
    std::string drawFeedPlacementId;
    JsonObject userSegment;
    JsonObject mediationLocalConfig;
    std::string checkInfix;
    std::string checkSuffix;

    // Missing values read as empty; the settings check has refused a bad file already.
    static AdSettings From(const Settings& settings);
};

}  // namespace brindle
