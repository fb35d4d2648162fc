/*
 * Stands in for an advertising SDK by writing each call to the native journal and turning the
 * endpoint's answers back into listener calls. Init, Load and Show store their callback first and
 * then record the call; when Record returns 0 they queue default answers themselves. Answers come
 * back through Receive, which sorts them by name to the init callback, the pending loads or the ad
 * on show. Answers carry no handle, so loads are matched in the order they were requested and show
 * events go to the ad last passed to Show.
 */
#include "platform/native/SimulatedAdSdk.h"

#include <charconv>

#include "platform/log/Log.h"
#include "platform/native/AdVideoOverlay.h"
#include "platform/native/NativeSimulation.h"

namespace brindle {
namespace {

constexpr double kDefaultLoadSeconds = 1.0;
constexpr double kDefaultVideoSeconds = 5.0;

// Broken JSON and valid JSON that is not an object both give nullopt, so callers need one check
// for "{" and "[1]" alike.
std::optional<JsonObject> ObjectText(const std::string& text) {
    try {
        JsonValue value = Json::Parse(text);
        if (value.is_object()) return value.get_object();
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

// The whole text must be the number: "12" gives 12, while "", "12x", " 12" and a value beyond 32
// bits give nullopt.
std::optional<std::int32_t> IntText(std::string_view text) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The mediation's enciphered configuration is the app's secret: journalled by length only.
JsonObject JournalledConfig(JsonObject config) {
    JsonValue* message = nullptr;
    if (JsonValue* mediation = config.if_contains("mediationConfig"); mediation && mediation->is_object()) {
        if (JsonValue* local = mediation->get_object().if_contains("localConfig"); local && local->is_object()) {
            message = local->get_object().if_contains("message");
        }
    }
    // The config was passed by value, so this changes the journal's copy and not the caller's. The
    // replacement object is built before the assignment, so the length is still that of the
    // original string.
    if (message && message->is_string()) {
        *message = JsonObject{{"type", "secret"}, {"length", message->get_string().size()}};
    }
    return config;
}

JsonArray HandleArgs(AdHandle ad) {
    JsonObject arg;
    arg["type"] = "int";
    arg["value"] = ad;
    return JsonArray{arg};
}

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(NativeSimulation& native, bool window) : native_(native), window_(window) {
    // The handler captures this, so the object must outlive any delivery to the endpoint.
    native_.AddEndpoint(Endpoint, [this](const std::string& method, const std::string& text) { Receive(method, text); });
}

void SimulatedAdSdk::Init(const JsonObject& config, std::function<void(bool, const std::string&)> done) {
    // A second Init replaces the callback of the first.
    initDone_ = std::move(done);
    if (native_.Record("adsdk", "Init", JsonArray{NativeJournal::DescribeDocument(JournalledConfig(config))}) == 0) {
        native_.Answer(Endpoint, "InitDone", "");
    }
}

void SimulatedAdSdk::Load(AdKind kind, const JsonObject& request, AdLoadListener listener) {
    // Queued before the call is recorded, so the entry is there whenever the answer comes. With
    // loads A and B waiting, the first Loaded or LoadFailed settles A and the next one B.
    loads_.push_back({kind, std::move(listener)});
    const std::string method = std::string("Load") + KindName(kind);
    if (native_.Record("adsdk", method, JsonArray{NativeJournal::DescribeDocument(request)}) == 0) {
        native_.Answer(Endpoint, "Loaded", "", kDefaultLoadSeconds);
    }
}

void SimulatedAdSdk::Show(AdHandle ad, AdShowListener listener) {
    auto kind = live_.find(ad);
    // A handle that is not live is still shown, and is journalled under the RewardVideo name.
    const std::string method = std::string("Show") + KindName(kind == live_.end() ? AdKind::RewardVideo : kind->second);
    shows_[ad] = std::move(listener);
    // From here on every show event belongs to this ad, even one queued for an ad shown earlier.
    showing_ = ad;
    if (native_.Record("adsdk", method, HandleArgs(ad)) == 0) DefaultShow();
}

std::string SimulatedAdSdk::DefaultReward() {
    JsonObject reward;
    reward["verify"] = true;
    reward["rewardType"] = 0;
    // The counter is raised before use, so the ids run sim-1, sim-2 and so on for the life of this
    // object.
    reward["info"] = JsonObject{{"transId", "sim-" + std::to_string(++defaultRewards_)}, {"ecpm", "0"}};
    return Json::Serialize(reward);
}

void SimulatedAdSdk::DefaultShow() {
    if (window_) {
        // The overlay's events go through the endpoint like any other answer, so both modes share
        // the path through ShowEvent. A reward document is made only when the overlay reports
        // Rewarded.
        AdVideoOverlay::Open(native_.GetEngine(), kDefaultVideoSeconds, [this](const std::string& event) {
            native_.Answer(Endpoint, event, event == "Rewarded" ? DefaultReward() : "");
        });
        return;
    }
    native_.Answer(Endpoint, "Shown", "{}");
    // Completed and Rewarded are both due at 5 seconds and Closed at 6. The reward text is built
    // now, so its id is used up even if the ad is released before then.
    native_.Answer(Endpoint, "Completed", "", kDefaultVideoSeconds);
    native_.Answer(Endpoint, "Rewarded", DefaultReward(), kDefaultVideoSeconds);
    native_.Answer(Endpoint, "Closed", "", kDefaultVideoSeconds + 1);
}

void SimulatedAdSdk::Release(AdHandle ad) {
    native_.Record("adsdk", "Release", HandleArgs(ad));
    // Without its show listener, a late event for this ad is dropped in ShowEvent, although
    // showing_ still names it.
    live_.erase(ad);
    shows_.erase(ad);
    ecpm_.erase(ad);
}

// Gives "{}" until the ad's Shown event has arrived, and again after Release.
std::string SimulatedAdSdk::EcpmInfo(AdHandle ad) const {
    auto info = ecpm_.find(ad);
    return info == ecpm_.end() ? "{}" : info->second;
}

void SimulatedAdSdk::Receive(const std::string& method, const std::string& text) {
    if (method == "InitDone") {
        InitDone(text);
    } else if (method == "Loaded" || method == "LoadFailed" || method == "Cached") {
        LoadDone(method, text);
    } else {
        // Any other name counts as a show event; ShowEvent warns about those it does not know.
        ShowEvent(method, text);
    }
}

void SimulatedAdSdk::InitDone(const std::string& text) {
    bool success = true;
    std::string message = "ok";
    if (!text.empty()) {
        auto answer = ObjectText(text);
        const JsonValue* flag = answer ? answer->if_contains("success") : nullptr;
        // An answer without a boolean "success" changes nothing: ready_ keeps its value and the
        // callback is not called.
        if (!flag || !flag->is_bool()) {
            Log::Warning("AdSdk: InitDone answer is not {\"success\":..,\"message\":..}, dropped");
            return;
        }
        success = flag->get_bool();
        message = Json::GetString(*answer, "message").value_or("");
    }
    // Set before the callback runs, so IsSdkReady already agrees with the result inside it. The
    // callback is kept, so a further InitDone calls it again.
    ready_ = success;
    if (initDone_) initDone_(success, message);
}

void SimulatedAdSdk::LoadDone(const std::string& method, const std::string& text) {
    // Cached settles no pending load. It goes to the listener of the latest successful load, and
    // before the first one there is no callback to run.
    if (method == "Cached") {
        if (lastLoaded_.onCached) lastLoaded_.onCached();
        return;
    }
    if (loads_.empty()) {
        Log::Warning("AdSdk: " + method + " without a load in progress, dropped");
        return;
    }
    // Taken off the queue before its listener runs, so a listener that calls Load again only
    // appends behind the remaining loads.
    PendingLoad load = std::move(loads_.front());
    loads_.pop_front();
    if (method == "LoadFailed") {
        // "3|no fill" gives code 3 and message "no fill". Without a bar the whole text is both the
        // message and the candidate for the code, so "no fill" gives code -1.
        const std::size_t bar = text.find('|');
        const std::string message = bar == std::string::npos ? text : text.substr(bar + 1);
        if (load.listener.onError) load.listener.onError(IntText(text.substr(0, bar)).value_or(-1), message);
        return;
    }
    // Handles start at 1, so the initial 0 in showing_ matches no loaded ad. The kind is stored
    // before onLoaded runs, so the listener can call Show at once and have it journalled under the
    // right name.
    const AdHandle ad = nextHandle_++;
    live_[ad] = load.kind;
    lastLoaded_ = load.listener;
    if (load.listener.onLoaded) load.listener.onLoaded(ad);
}

void SimulatedAdSdk::ShowEvent(const std::string& method, const std::string& text) {
    auto show = shows_.find(showing_);
    if (show == shows_.end()) {
        Log::Warning("AdSdk: " + method + " for no ad on show, dropped");
        return;
    }
    // A copy: the listener may release the ad (and so erase itself) while it runs.
    const AdShowListener listener = show->second;
    auto fire = [](const std::function<void()>& event) {
        if (event) event();
    };
    if (method == "Shown") {
        // Stored before onShown, so the listener can already ask EcpmInfo.
        ecpm_[showing_] = text.empty() ? "{}" : text;
        fire(listener.onShown);
    } else if (method == "Clicked") {
        fire(listener.onClicked);
    } else if (method == "Completed") {
        fire(listener.onCompleted);
    } else if (method == "Skipped") {
        fire(listener.onSkipped);
    } else if (method == "Closed") {
        // Closing keeps the listener registered until Release, so a reward that arrives after
        // Closed is still delivered.
        fire(listener.onClosed);
    } else if (method == "Error") {
        if (listener.onError) listener.onError(text);
    } else if (method == "Rewarded") {
        Rewarded(listener, text);
    } else if (method == "PlayAgain") {
        PlayAgain(listener, text);
    } else {
        Log::Warning("AdSdk: no event named " + method);
    }
}

void SimulatedAdSdk::Rewarded(const AdShowListener& listener, const std::string& text) {
    auto reward = ObjectText(text);
    if (!reward) {
        Log::Warning("AdSdk: Rewarded answer is not a reward document, dropped");
        return;
    }
    // Only a boolean true counts as verified. A missing or malformed field does not stop the
    // report: the listener then gets false, type 0 or an empty info object.
    const JsonValue* verify = reward->if_contains("verify");
    const JsonValue* info = reward->if_contains("info");
    AdRewardInfo rewardInfo(info && info->is_object() ? info->get_object() : JsonObject());
    const std::int32_t type = Json::GetInt32(*reward, "rewardType").value_or(0);
    if (listener.onRewarded) listener.onRewarded(verify && verify->is_bool() && verify->get_bool(), type, rewardInfo);
}

void SimulatedAdSdk::PlayAgain(const AdShowListener& listener, const std::string& text) {
    auto count = IntText(text);
    if (!count) {
        Log::Warning("AdSdk: PlayAgain answer is not a count, dropped");
        return;
    }
    // Without a listener there is no answer to give, so none is journalled either.
    if (!listener.onPlayAgain) return;
    AdPlayAgainAnswer answer = listener.onPlayAgain(*count);
    native_.Record("adsdk", "PlayAgainAnswer",
                   NativeJournal::Describe(std::vector<NativeArg>{answer.mayWatchAgain, answer.rewardName, answer.rewardAmount}));
}

}  // namespace brindle
