#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "native/AdSettings.h"
#include "platform/engine/Component.h"
#include "platform/native/AdSdk.h"

namespace brindle {

class Text;

// Rewarded videos for the script code, through the advertising SDK: starts
// the SDK once, loads a reward video with a sealed check of the player's id
// in its extra data (so the game server can check the reward the network
// reports), shows it and passes its events to the callbacks the script code
// set. Also loads and shows the SDK's other ad kinds.
class RewardAdManager : public Component {
public:
    using Handle = std::optional<AdHandle>;
    // An ad kind other than the reward video (the table is in the source).
    struct Kind;

    // sdk may be null: every request then logs and does nothing.
    RewardAdManager(AdSdk* sdk, AdSettings settings);

    static RewardAdManager* instance;
    static RewardAdManager* Instance() { return instance; }

    void Init();
    void LoadRewardAd();
    void LoadMediationRewardAd();
    void ShowRewardAd();
    void ShowMediationRewardAd();
    bool IsRewardVideoAdLoadSuccess() const { return rewardAd && IsRewardAdLoaded; }
    std::string GetExtra();
    void DisposeAds();

    void LoadAndShowSplashAd();
    void LoadAndShowMediationSplashAd();
    void LoadFullScreenVideoAd();
    void ShowFullScreenVideoAd();
    void LoadMediationFullScreenVideoAd();
    void ShowMediationFullScreenVideoAd();
    void LoadNativeBannerAd();
    void ShowNativeBannerAd();
    void LoadExpressBannerAd();
    void ShowExpressBannerAd();
    void LoadMediationBannerAd();
    void ShowMediationBannerAd();
    void LoadExpressFeedAd();
    void ShowExpressFeedAd();
    void LoadFeedAd();
    void ShowFeedAd();
    void LoadMediationFeedAd();
    void ShowMediationFeedAd();
    void LoadMediationDrawFeedAd();
    void ShowMediationDrawFeedAd();

    Text* information = nullptr;
    Handle bannerAd;
    Handle mExpressBannerAd;
    Handle splashAd;
    Handle mExpressFeedad;
    Handle feedAd;
    Handle drawFeedAd;
    Handle fullScreenVideoAd;
    Handle rewardAd;
    std::string UserId = "0";
    std::string PublicIp;
    std::vector<std::string> AdIds;
    std::vector<std::string> SplashAdIds;
    bool IsRewardAdLoaded = false;
    std::string CurTransId;
    bool CurIsClick = false;
    std::function<void(bool)> ActionOnSDKInit;
    std::function<void(const std::string&)> ActionOnAdShow;
    std::function<void(const std::string&)> ActionOnAdClick;
    std::function<void(const std::string&)> ActionOnAPPInstalled;
    std::function<void(const std::string&, double, bool, bool)> ActionOnRewarded;
    std::function<void(bool)> ActionOnComplete;
    // A reward video load ended: true when the video arrived, false when the
    // SDK reported an error (or there is none). Set by the script code, which
    // would otherwise have to poll IsRewardVideoAdLoadSuccess.
    std::function<void(bool)> ActionOnRewardVideoLoad;
    static std::int32_t MNowPlayAgainCount;
    static std::int32_t MNextPlayAgainCount;
    static bool useMediation;
    bool isInit = false;

    // The eCPM text as a double: 0 when absent or not a number.
    static double EcpmValue(const std::optional<std::string>& ecpm);
    // The address between double quotes in a reward's error message, if any.
    static std::optional<std::string> HttpsAddress(const std::string& errorMsg);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    JsonObject SdkConfig() const;
    void LoadReward();
    void LoadEnded(bool loaded);
    void ShowReward();
    AdShowListener RewardEvents();
    void OnRewardArrived(bool verified, std::int32_t rewardType, const AdRewardInfo& info);
    void FetchAddress(const std::string& address);
    void Load(const Kind& kind, const std::string& placementId);
    // At the kind's own placement from the settings.
    void Load(const Kind& kind);
    void Show(const Kind& kind);
    void LoadAndShowSplash();
    void Release(Handle& handle);
    void NotLoaded();
    std::string Pick(const std::vector<std::string>& ids, const char* listName, const std::string& fallback);
    // Listeners made by this manager do nothing once it is gone.
    template <typename F>
    auto Guarded(F f);

    AdSdk* sdk_;
    AdSettings settings_;
    std::mt19937 random_{std::random_device{}()};
    std::shared_ptr<RewardAdManager*> self_;
};

}  // namespace brindle
