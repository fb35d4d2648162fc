#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace brindle {

class AdSdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AdKind { RewardVideo, FullScreenVideo, Splash, NativeBanner, ExpressBanner, ExpressFeed, Feed, DrawFeed };

// A loaded ad of the SDK; released when no longer needed.
using AdHandle = std::uint64_t;

// What the network reports with a reward. Reads throw AdSdkError when a
// member has the wrong type, as the SDK's accessors do.
class AdRewardInfo {
public:
    explicit AdRewardInfo(JsonObject document) : document_(std::move(document)) {}

    std::string TransId() const { return Member("transId"); }
    // Absent when the network sent none.
    std::optional<std::string> Ecpm() const;
    std::string ErrorMsg() const { return Member("errorMsg"); }
    std::string Text() const { return Json::Serialize(document_); }

private:
    std::string Member(std::string_view key) const;

    JsonObject document_;
};

struct AdLoadListener {
    std::function<void(AdHandle)> onLoaded;
    std::function<void(int code, const std::string& message)> onError;
    std::function<void()> onCached;
};

struct AdPlayAgainAnswer {
    bool mayWatchAgain = false;
    std::string rewardName;
    std::string rewardAmount;
};

// Every event is delivered on the main thread.
struct AdShowListener {
    std::function<void()> onShown, onClicked, onCompleted, onSkipped, onClosed;
    std::function<void(const std::string& message)> onError;
    std::function<void(bool verified, std::int32_t rewardType, const AdRewardInfo& info)> onRewarded;
    std::function<AdPlayAgainAnswer(std::int32_t nextCount)> onPlayAgain;
};

// The advertising SDK with mediation that runs inside the app. Its
// configuration carries the mediation's local configuration document under
// "mediationConfig"."localConfig"; requests carry "placementId".
class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void Init(const JsonObject& config, std::function<void(bool success, const std::string& message)> done) = 0;
    virtual bool IsSdkReady() const = 0;
    virtual void Load(AdKind kind, const JsonObject& request, AdLoadListener listener) = 0;
    virtual void Show(AdHandle ad, AdShowListener listener) = 0;
    virtual void Release(AdHandle ad) = 0;
    // The mediation's eCPM figures of a shown ad, as text.
    virtual std::string EcpmInfo(AdHandle ad) const = 0;

    static const char* KindName(AdKind kind);
};

}  // namespace brindle
