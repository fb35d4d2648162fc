/*
 * Sends a video request to the Android activity and relays the plug-in's ad events to the script's
 * entry class. An event arrives by name in ReceiveMessage, is matched in the route table and
 * becomes a CallMain straight away. No state is kept here between a request and its events.
 */
#include "native/AdModManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "native/CallAndroid.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

// The events without an argument ignore whatever text the plug-in sends.
constexpr std::array<AnswerRoute<AdModManager>, 5> kRoutes{{
    {"HandleUserEarnedReward", &AdModManager::HandleUserEarnedReward},
    {"HandleRewardedAdClosed", &AdModManager::HandleRewardedAdClosed},
    {"ShowAdSuccess", &AdModManager::ShowAdSuccess},
    {"ShowAdFail", &AdModManager::ShowAdFail},
    {"AdClicked", &AdModManager::AdClicked},
}};

}  // namespace

void AdModManager::ShowAd() {
    Log::Info("调用显示视频SDK");
    // The platform is not tested here: without a CallAndroid object or an activity, CallAndroid
    // logs the call and drops it.
    CallAndroid::Activity("ShowAd");
}

bool AdModManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<AdModManager>::Dispatch(*this, kRoutes, method, text);
}

void AdModManager::HandleUserEarnedReward(const std::string&) { CallMain("HandleUserEarnedReward"); }
void AdModManager::HandleRewardedAdClosed(const std::string&) { CallMain("HandleRewardedAdClosed"); }
void AdModManager::ShowAdSuccess(const std::string&) { CallMain("ShowAdSuccess"); }
// Unlike the three events above, this one and AdClicked pass the plug-in's text on to the script.
void AdModManager::ShowAdFail(const std::string& type) { CallMain("ShowAdFail", {ScriptValue(type)}); }
void AdModManager::AdClicked(const std::string& value) { CallMain("AdClicked", {ScriptValue(value)}); }

}  // namespace brindle
