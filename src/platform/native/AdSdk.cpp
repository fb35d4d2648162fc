/*
 * Reads text members out of an ad reward document and names the ad kinds.
 */
#include "platform/native/AdSdk.h"

namespace brindle {

std::string AdRewardInfo::Member(std::string_view key) const {
    const JsonValue* value = document_.if_contains(key);
    // A missing member and an explicit null both read as empty text; only another type throws.
    if (!value || value->is_null()) return "";
    if (!value->is_string()) throw AdSdkError("reward information member " + std::string(key) + " is not a string");
    return std::string(value->get_string());
}

std::optional<std::string> AdRewardInfo::Ecpm() const {
    // Checked here because Member would turn absence into "": a null gives nullopt, while an empty
    // string stays an empty string.
    if (!document_.contains("ecpm") || document_.at("ecpm").is_null()) return std::nullopt;
    return Member("ecpm");
}

const char* AdSdk::KindName(AdKind kind) {
    switch (kind) {
        case AdKind::RewardVideo: return "RewardVideo";
        case AdKind::FullScreenVideo: return "FullScreenVideo";
        case AdKind::Splash: return "Splash";
        case AdKind::NativeBanner: return "NativeBanner";
        case AdKind::ExpressBanner: return "ExpressBanner";
        case AdKind::ExpressFeed: return "ExpressFeed";
        case AdKind::Feed: return "Feed";
        case AdKind::DrawFeed: return "DrawFeed";
    }
    return "Unknown";
}

}  // namespace brindle
