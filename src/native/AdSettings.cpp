/*
 * Copies the advertising values out of the settings document into one plain struct. Single texts
 * come from top-level keys, five placement ids come from a nested object, and two further objects
 * are taken over whole.
 */
#include "native/AdSettings.h"

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

JsonObject Object(const Settings& settings, std::string_view key) {
    // An absent key and a key holding something other than an object both give an empty object, so
    // callers need no check of their own.
    const JsonValue* value = settings.Document().if_contains(key);
    return value && value->is_object() ? value->get_object() : JsonObject();
}

std::string Member(const JsonObject& object, std::string_view key) {
    return Json::GetString(object, key).value_or("");
}

}  // namespace

AdSettings AdSettings::From(const Settings& settings) {
    // A copy read five times below; if the object is missing, all five ids come out empty.
    const JsonObject placements = Object(settings, "adPlacementIds");
    AdSettings ads;
    ads.appId = settings.StringOr("adAppId", "");
    ads.appName = settings.StringOr("adAppName", "");
    ads.logTag = settings.StringOr("adLogTag", "");
    ads.rewardPlacementId = settings.StringOr("adRewardPlacementId", "");
    ads.fullScreenVideoPlacementId = Member(placements, "fullScreenVideo");
    ads.splashPlacementId = Member(placements, "splash");
    ads.bannerPlacementId = Member(placements, "banner");
    ads.feedPlacementId = Member(placements, "feed");
    ads.drawFeedPlacementId = Member(placements, "drawFeed");
    ads.userSegment = Object(settings, "adUserSegment");
    ads.mediationLocalConfig = Object(settings, "MediationLocalConfig");
    ads.checkInfix = settings.StringOr("rewardCheckInfix", "");
    ads.checkSuffix = settings.StringOr("rewardCheckSuffix", "");
    return ads;
}

}  // namespace brindle
