/*
 * Holds one handle for each ad kind it serves and moves it through load, show and release as the
 * SDK calls back. Init configures the SDK once. A reward load sends the extra data, its callback
 * stores the handle, showing attaches the event listeners, and closing releases the handle. The
 * other kinds share one Load and Show pair, steered by a table entry. The callbacks report through
 * the Action members and share the current transaction id and click flag. A show before its load
 * has arrived only reports that nothing is loaded.
 */
#include "native/RewardAdManager.h"

#include <charconv>
#include <chrono>
#include <regex>

#include "crypto/AES256.h"
#include "hotfix/UtilsHash.h"
#include "native/DeviceIdentifierManager.h"
#include "native/NativeText.h"
#include "native/UtilsCommon.h"
#include "net/ConnManager.h"
#include "platform/log/Log.h"
#include "platform/engine/SceneNode.h"
#include "platform/ui/Text.h"

namespace brindle {

// An ad kind other than the reward video: where its handle lives, its placement and request variant.
struct RewardAdManager::Kind {
    AdKind kind;
    // A pointer to member, so the shared Load and Show can work on whichever handle the entry
    // names. Entries naming the same field replace each other's ad.
    Handle RewardAdManager::*field;
    std::string AdSettings::*placement;
    // Three states: true and false are sent as the request's "mediation" value, while nullopt
    // leaves that key out.
    std::optional<bool> mediation;
};

namespace {

using K = AdKind;
using M = RewardAdManager;
using S = AdSettings;

// These entries must live as long as the program, because the loaded callback in Load keeps a
// reference to its entry until the SDK answers.
const M::Kind kFullScreen{K::FullScreenVideo, &M::fullScreenVideoAd, &S::fullScreenVideoPlacementId, false};
const M::Kind kMediationFullScreen{K::FullScreenVideo, &M::fullScreenVideoAd, &S::fullScreenVideoPlacementId, true};
const M::Kind kNativeBanner{K::NativeBanner, &M::bannerAd, &S::bannerPlacementId, std::nullopt};
const M::Kind kExpressBanner{K::ExpressBanner, &M::mExpressBannerAd, &S::bannerPlacementId, false};
const M::Kind kMediationBanner{K::ExpressBanner, &M::mExpressBannerAd, &S::bannerPlacementId, true};
const M::Kind kExpressFeed{K::ExpressFeed, &M::mExpressFeedad, &S::feedPlacementId, std::nullopt};
const M::Kind kFeed{K::Feed, &M::feedAd, &S::feedPlacementId, false};
const M::Kind kMediationFeed{K::Feed, &M::feedAd, &S::feedPlacementId, true};
const M::Kind kDrawFeed{K::DrawFeed, &M::drawFeedAd, &S::drawFeedPlacementId, std::nullopt};
const M::Kind kSplash{K::Splash, &M::splashAd, &S::splashPlacementId, false};

// Ticks as the .NET clock counts them: 100 ns since 0001-01-01 UTC.
std::int64_t UtcTicks() {
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give ticks: one second after the Unix epoch adds 10000000, making
    // 621355968010000000.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

}  // namespace

RewardAdManager* RewardAdManager::instance = nullptr;
std::int32_t RewardAdManager::MNowPlayAgainCount = 0;
std::int32_t RewardAdManager::MNextPlayAgainCount = 0;
// Read when Init builds the configuration, so a change after Init does not reach the SDK.
bool RewardAdManager::useMediation = true;

// self_ serves as a life token: the object owns it, the listeners watch it weakly, and the pointer
// inside is not used by them.
RewardAdManager::RewardAdManager(AdSdk* sdk, AdSettings settings)
    : sdk_(sdk), settings_(std::move(settings)), self_(std::make_shared<RewardAdManager*>(this)) {}

void RewardAdManager::Awake() { instance = this; }

// The handles are released while the token still exists, so a listener called during DisposeAds
// still runs. After the reset, late SDK answers find the token gone.
void RewardAdManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    DisposeAds();
    self_.reset();
}

// Wraps a callback so that it first tests the life token. The capture has to be weak: a shared one
// would keep the token alive inside the SDK's listeners and the test would never fail.
template <typename F>
auto RewardAdManager::Guarded(F f) {
    return [alive = std::weak_ptr<RewardAdManager*>(self_), f = std::move(f)](auto&&... args) {
        using Result = decltype(f(args...));
        // Result() also works for void, and gives the play-again callback a default answer to
        // return once the manager is gone.
        if (!alive.lock()) return Result();
        return f(args...);
    };
}

JsonObject RewardAdManager::SdkConfig() const {
    JsonObject segment;
    segment["age"] = 18;
    segment["gender"] = "male";
    for (const char* key : {"channel", "subChannel", "userId", "userValueGroup"}) {
        // A key absent from the settings is sent as an empty text, so the segment has the same
        // four keys whatever was configured.
        segment[key] = Json::GetString(settings_.userSegment, key).value_or("");
    }
    segment["customInfos"] = JsonObject{{"customKey", "customValue"}};
    JsonObject privacy;
    privacy["canUsePhoneState"] = false;
    privacy["canUseLocation"] = false;
    privacy["location"] = JsonObject{{"latitude", 39.4}, {"longitude", 115.7}};
    privacy["mediation"] = JsonObject{{"canUseOaid", false},
                                      {"limitPersonalAds", false},
                                      {"programmaticRecommend", false},
                                      {"forbiddenCaid", false}};
    JsonObject config;
    config["appId"] = settings_.appId;
    config["appName"] = settings_.appName;
    config["useMediation"] = useMediation;
    config["debug"] = true;
    config["mediationConfig"] = JsonObject{{"localConfig", settings_.mediationLocalConfig}, {"userSegment", segment}};
    config["privacyConfig"] = privacy;
    config["ageGroup"] = 0;
    config["paid"] = false;
    config["titleBarTheme"] = 0;
    config["keywords"] = "";
    return config;
}

void RewardAdManager::Init() {
    if (isInit) return;
    // Set before the outcome is known, so it means that Init was called, not that the SDK is
    // ready. Later calls return at once, even after a failure.
    isInit = true;
    if (!sdk_) {
        Log::Error(settings_.logTag + "no advertising SDK");
        return;
    }
    sdk_->Init(SdkConfig(), Guarded([this](bool success, const std::string& message) {
                   Log::Info(settings_.logTag + "sdk初始化结束：success: " + NativeText::Bool(success) +
                             ", message: " + message);
                   Log::Info(settings_.logTag + "sdk是否初始化成功, IsSdkReady: " + NativeText::Bool(sdk_->IsSdkReady()));
                   if (ActionOnSDKInit) ActionOnSDKInit(success);
               }));
}

// Builds the extra data of one reward load. The hash covers the user id, the infix, the nonce and
// the suffix in that order, and the nonce travels in clear as "text1" so the hash can be rebuilt
// from it. Changing the order or the parts changes the hash for whoever compares it. UserId must
// be set before loading, or the hash is made for "0".
std::string RewardAdManager::GetExtra() {
    // Both bounds are included, so the draw has five to eight digits and the nonce reads as ticks,
    // an underscore, then for example 10000 or 99999999.
    std::uniform_int_distribution<int> draw(10000, 100000000 - 1);
    const std::string nonce = std::to_string(UtcTicks()) + "_" + std::to_string(draw(random_));
    const std::string check = UtilsHash::Get2(UserId + settings_.checkInfix + nonce + settings_.checkSuffix);
    std::string sealed;
    // A failed encryption does not stop the load: "text3" is then sent empty, beside the plain
    // hash.
    try {
        sealed = AES256::Instance().Encrypt(std::string_view(check));
    } catch (const std::exception& error) {
        Log::Error(std::string("GetExtra: the check value cannot be sealed: ") + error.what());
    }
    DeviceIdentifierManager* ids = DeviceIdentifierManager::Instance();
    JsonObject extra;
    extra["text1"] = nonce;
    extra["text2"] = check;
    extra["text3"] = sealed;
    extra["text4"] = UtilsCommon::GetAndroidID();
    extra["text5"] = PublicIp;
    // Without a DeviceIdentifierManager in the scene both identifiers are sent as empty texts.
    extra["text6"] = ids ? ids->OAIDValue : "";
    extra["text7"] = ids ? ids->IMEIValue : "";
    return Json::Serialize(extra);
}

// Draws one placement at random with equal chances, or answers the fallback. The early return for
// an empty list is needed, since size() - 1 would wrap round to a huge index.
std::string RewardAdManager::Pick(const std::vector<std::string>& ids, const char* listName,
                                  const std::string& fallback) {
    if (ids.empty()) {
        Log::Warning(std::string("LoadReward Warning, example.") + listName + " == null or example." + listName +
                     ".Count == 0");
        return fallback;
    }
    // The upper bound is included: three ids give index 0, 1 or 2.
    std::uniform_int_distribution<std::size_t> index(0, ids.size() - 1);
    return ids[index(random_)];
}

// Both names start the same request; whether mediation is used was settled by useMediation at
// Init.
void RewardAdManager::LoadRewardAd() { LoadReward(); }
void RewardAdManager::LoadMediationRewardAd() { LoadReward(); }

// Gives up the held video before asking for a new one, so IsRewardVideoAdLoadSuccess answers false
// until the new one arrives.
void RewardAdManager::LoadReward() {
    Release(rewardAd);
    IsRewardAdLoaded = false;
    if (!sdk_) {
        Log::Error(settings_.logTag + "no advertising SDK");
        // Reported as a failed load, so a script waiting on the callback gets its answer without
        // an SDK too.
        LoadEnded(false);
        return;
    }
    // Built once and placed in the request twice. A second GetExtra call would draw another nonce,
    // and "mediaExtra" and "customExtra" would no longer agree.
    const JsonValue extra = Json::Parse(GetExtra());
    JsonObject mediation;
    mediation["customExtra"] = extra;
    mediation["customData"] = JsonObject{{"sdkExtra", "reward"}};
    mediation["muted"] = false;
    mediation["scenarioId"] = "reward-m-scenarioId";
    mediation["bidNotify"] = true;
    mediation["useSurfaceView"] = false;
    JsonObject request;
    request["placementId"] = Pick(AdIds, "AdIds", settings_.rewardPlacementId);
    request["userId"] = UserId;
    request["orientation"] = 0;
    request["rewardName"] = "银币";
    request["rewardAmount"] = 1;
    request["mediaExtra"] = extra;
    request["mediation"] = mediation;
    request["callbackOnMainThread"] = true;
    AdLoadListener listener;
    listener.onLoaded = Guarded([this](AdHandle ad) {
        // Two loads asked in a row both arrive; the later video replaces the earlier.
        Release(rewardAd);
        rewardAd = ad;
        IsRewardAdLoaded = true;
        Log::Info(settings_.logTag + "OnRewardVideoAdLoad");
        LoadEnded(true);
    });
    listener.onError = Guarded([this](int code, const std::string& message) {
        Log::Error(settings_.logTag + "OnError: " + std::to_string(code) + " " + message);
        LoadEnded(false);
    });
    listener.onCached = Guarded([this] { Log::Info(settings_.logTag + "OnRewardVideoCached"); });
    sdk_->Load(AdKind::RewardVideo, request, std::move(listener));
}

// Reached when the video arrives, when the SDK reports an error and when there is no SDK. The
// cached event does not come here; it is only logged.
void RewardAdManager::LoadEnded(bool loaded) {
    // A copy: the script may set the callback again while it runs.
    if (auto action = ActionOnRewardVideoLoad) action(loaded);
}

void RewardAdManager::ShowRewardAd() { ShowReward(); }
void RewardAdManager::ShowMediationRewardAd() { ShowReward(); }

void RewardAdManager::NotLoaded() {
    Log::Error(settings_.logTag + "请先加载广告");
}

// Resets the state of the previous showing before testing the handle. From here
// IsRewardVideoAdLoadSuccess answers false, although the handle is kept until the video closes.
void RewardAdManager::ShowReward() {
    IsRewardAdLoaded = false;
    CurTransId = "";
    CurIsClick = false;
    if (!rewardAd || !sdk_) {
        NotLoaded();
        if (information) information->SetText("请先加载广告");
        return;
    }
    sdk_->Show(*rewardAd, RewardEvents());
}

// Connects one showing to the script's callbacks. The lambdas capture tag by value, which copies
// the text behind the reference, so they do not depend on this function's local.
AdShowListener RewardAdManager::RewardEvents() {
    const std::string& tag = settings_.logTag;
    AdShowListener events;
    events.onShown = Guarded([this, tag] {
        Log::Info(tag + "OnAdShow");
        // ShowReward emptied the id and OnRewardArrived fills it, so the script gets an empty id
        // here until a reward has arrived.
        if (ActionOnAdShow) ActionOnAdShow(CurTransId);
        if (rewardAd && sdk_) Log::Info(tag + "OnAdShow eCPM: " + sdk_->EcpmInfo(*rewardAd));
    });
    events.onClicked = Guarded([this, tag] {
        // Remembered for the completion and reward callbacks, which pass it on; showing and
        // closing set it back to false.
        CurIsClick = true;
        Log::Info(tag + "OnAdVideoBarClick");
        if (ActionOnAdClick) ActionOnAdClick(CurTransId);
    });
    events.onCompleted = Guarded([this, tag] {
        if (ActionOnComplete) ActionOnComplete(CurIsClick);
        Log::Info(tag + "OnVideoComplete");
    });
    events.onSkipped = Guarded([tag] { Log::Info(tag + "OnSkippedVideo"); });
    events.onError = Guarded([tag](const std::string& message) { Log::Error(tag + "OnVideoError " + message); });
    events.onClosed = Guarded([this, tag] {
        Log::Info(tag + "OnAdClose");
        // The video is used up: another ShowReward needs a new load first.
        Release(rewardAd);
        CurTransId = "";
        CurIsClick = false;
    });
    events.onRewarded = Guarded([this](bool verified, std::int32_t rewardType, const AdRewardInfo& info) {
        OnRewardArrived(verified, rewardType, info);
    });
    // Touches only static counters, so it needs no manager pointer. A next count of 2 is stored
    // and answered with the amount text "2个".
    events.onPlayAgain = Guarded([tag](std::int32_t next) {
        MNextPlayAgainCount = next;
        Log::Info(tag + "OnRewardVerify again, now " + std::to_string(MNowPlayAgainCount) + ", next " +
                  std::to_string(next));
        return AdPlayAgainAnswer{true, "金币", std::to_string(next) + "个"};
    });
    return events;
}

// Stores the transaction id first, because the click and show callbacks read it from the member.
// An exception from reading the reward or from the script's callback is logged here and goes no
// further into the SDK.
void RewardAdManager::OnRewardArrived(bool verified, std::int32_t rewardType, const AdRewardInfo& info) {
    try {
        CurTransId = info.TransId();
        const double value = EcpmValue(info.Ecpm());
        Log::Info(settings_.logTag + "OnRewardArrived verify:" + NativeText::Bool(verified) + " CurTransId:" +
                  CurTransId + " rewardType:" + std::to_string(rewardType) + " extraInfo: " + info.Text() +
                  NativeText::Format(" on main thread: {0}", {"False"}));
        const std::string errorMsg = info.ErrorMsg();
        if (!errorMsg.empty()) {
            if (auto address = HttpsAddress(errorMsg)) FetchAddress(*address);
        }
        // Called for unverified rewards as well, so the script has to look at the verified
        // argument before granting anything.
        if (ActionOnRewarded) ActionOnRewarded(CurTransId, value, verified, CurIsClick);
    } catch (const std::exception& error) {
        Log::Error(NativeText::Format("OnRewardArrived fail! error:{0}", {error.what()}));
    }
}

// The answer is not looked at; the connection's retries apply.
void RewardAdManager::FetchAddress(const std::string& address) {
    ConnManager* conn = ConnManager::Instance();
    // Only the fetch is given up; OnRewardArrived goes on to tell the script about the reward.
    if (!conn) {
        Log::Warning(settings_.logTag + "no connection to fetch " + address);
        return;
    }
    Node().StartTask(conn->HttpGet(address, nullptr, 2, ""));
}

double RewardAdManager::EcpmValue(const std::optional<std::string>& ecpm) {
    if (!ecpm) return 0;
    double value = 0;
    const char* begin = ecpm->data();
    const char* end = begin + ecpm->size();
    auto [stop, error] = std::from_chars(begin, end, value);
    // The number must fill the whole text: "12.5" gives 12.5, while "12.5x", " 12.5" and an empty
    // text give 0.
    return error == std::errc() && stop == end ? value : 0;
}

std::optional<std::string> RewardAdManager::HttpsAddress(const std::string& errorMsg) {
    // Built on the first call and kept. The group leaves the quotes out of the answer, a plain
    // http address does not match, and of several addresses the first is taken.
    static const std::regex address("\"(https://[^\"]+)\"");
    std::smatch match;
    if (!std::regex_search(errorMsg, match, address)) return std::nullopt;
    return match[1].str();
}

// Takes the field itself by reference and empties it, so a repeated call does nothing. Callers
// rely on this to release without testing first.
void RewardAdManager::Release(Handle& handle) {
    if (!handle) return;
    if (sdk_) sdk_->Release(*handle);
    handle.reset();
}

void RewardAdManager::DisposeAds() {
    // A new handle field has to be added to this list, or its ad is not released with the manager.
    // IsRewardAdLoaded may stay true here, since IsRewardVideoAdLoadSuccess tests the handle as
    // well.
    for (Handle* handle : {&rewardAd, &fullScreenVideoAd, &bannerAd, &mExpressBannerAd, &feedAd, &mExpressFeedad,
                           &drawFeedAd, &splashAd}) {
        Release(*handle);
    }
}

// Loads any kind but the reward video. The outcome goes to the log only; no script callback is
// told.
void RewardAdManager::Load(const Kind& kind, const std::string& placementId) {
    Release(this->*kind.field);
    if (!sdk_) {
        Log::Error(settings_.logTag + "no advertising SDK");
        return;
    }
    JsonObject request;
    request["placementId"] = placementId;
    if (kind.mediation) request["mediation"] = *kind.mediation;
    const std::string name = AdSdk::KindName(kind.kind);
    AdLoadListener listener;
    listener.onLoaded = Guarded([this, &kind, name](AdHandle ad) {
        // An earlier load of the same field may have arrived meanwhile, so its ad is released
        // before the handle is overwritten.
        Release(this->*kind.field);
        this->*kind.field = ad;
        Log::Info(settings_.logTag + name + " loaded");
        // A splash has no show call of its own; it appears as soon as it arrives.
        if (kind.kind == AdKind::Splash) Show(kind);
    });
    listener.onError = Guarded([this, name](int code, const std::string& message) {
        Log::Error(settings_.logTag + name + " OnError: " + std::to_string(code) + " " + message);
    });
    sdk_->Load(kind.kind, request, std::move(listener));
}

// The member selection binds tighter than .*, so this reads the settings field that the entry's
// placement points to.
void RewardAdManager::Load(const Kind& kind) { Load(kind, settings_.*kind.placement); }

// Its events are only logged. Closing leaves the handle in its field, where the next load of that
// field or DisposeAds releases it.
void RewardAdManager::Show(const Kind& kind) {
    const Handle& handle = this->*kind.field;
    if (!handle || !sdk_) {
        NotLoaded();
        return;
    }
    const std::string prefix = settings_.logTag + AdSdk::KindName(kind.kind) + " ";
    AdShowListener events;
    events.onShown = Guarded([prefix] { Log::Info(prefix + "OnAdShow"); });
    events.onClicked = Guarded([prefix] { Log::Info(prefix + "OnAdClick"); });
    events.onCompleted = Guarded([prefix] { Log::Info(prefix + "OnVideoComplete"); });
    events.onSkipped = Guarded([prefix] { Log::Info(prefix + "OnSkippedVideo"); });
    events.onClosed = Guarded([prefix] { Log::Info(prefix + "OnAdClose"); });
    events.onError = Guarded([prefix](const std::string& message) { Log::Error(prefix + "OnError " + message); });
    sdk_->Show(*handle, std::move(events));
}

// The placement is drawn from SplashAdIds, so the settings' own one serves only when that list is
// empty. Both public splash calls end here with the same entry.
void RewardAdManager::LoadAndShowSplash() {
    Load(kSplash, Pick(SplashAdIds, "SplashAdIds", settings_.splashPlacementId));
}

void RewardAdManager::LoadAndShowSplashAd() { LoadAndShowSplash(); }
void RewardAdManager::LoadAndShowMediationSplashAd() { LoadAndShowSplash(); }
// The plain and mediation variants differ in the request but share a handle: ShowFullScreenVideoAd
// also shows what LoadMediationFullScreenVideoAd loaded. The banner and feed pairs below work
// alike.
void RewardAdManager::LoadFullScreenVideoAd() { Load(kFullScreen); }
void RewardAdManager::ShowFullScreenVideoAd() { Show(kFullScreen); }
void RewardAdManager::LoadMediationFullScreenVideoAd() { Load(kMediationFullScreen); }
void RewardAdManager::ShowMediationFullScreenVideoAd() { Show(kMediationFullScreen); }
void RewardAdManager::LoadNativeBannerAd() { Load(kNativeBanner); }
void RewardAdManager::ShowNativeBannerAd() { Show(kNativeBanner); }
void RewardAdManager::LoadExpressBannerAd() { Load(kExpressBanner); }
void RewardAdManager::ShowExpressBannerAd() { Show(kExpressBanner); }
void RewardAdManager::LoadMediationBannerAd() { Load(kMediationBanner); }
void RewardAdManager::ShowMediationBannerAd() { Show(kMediationBanner); }
void RewardAdManager::LoadExpressFeedAd() { Load(kExpressFeed); }
void RewardAdManager::ShowExpressFeedAd() { Show(kExpressFeed); }
void RewardAdManager::LoadFeedAd() { Load(kFeed); }
void RewardAdManager::ShowFeedAd() { Show(kFeed); }
void RewardAdManager::LoadMediationFeedAd() { Load(kMediationFeed); }
void RewardAdManager::ShowMediationFeedAd() { Show(kMediationFeed); }
// The draw feed entry has no mediation value, so this request goes out without the key.
void RewardAdManager::LoadMediationDrawFeedAd() { Load(kDrawFeed); }
void RewardAdManager::ShowMediationDrawFeedAd() { Show(kDrawFeed); }

}  // namespace brindle
