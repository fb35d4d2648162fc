/*
 * Turns a device token that arrives as a text message into a JSON report for the game server.
 * ReceiveMessage finds the handler in a table by method name, and the handler adds its platform
 * name. Report then compares the token with the stored one and sends it.
 */
#include "native/RemoteNotificationManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "net/ConnManager.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

constexpr std::array<AnswerRoute<RemoteNotificationManager>, 2> kRoutes{{
    {"SetAndroidDeviceToken", &RemoteNotificationManager::SetAndroidDeviceToken},
    {"SetIOSDeviceToken", &RemoteNotificationManager::SetIOSDeviceToken},
}};

}  // namespace

bool RemoteNotificationManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<RemoteNotificationManager>::Dispatch(*this, kRoutes, method, text);
}

void RemoteNotificationManager::SetAndroidDeviceToken(const std::string& token) { Report("android", token); }

void RemoteNotificationManager::SetIOSDeviceToken(const std::string& token) { Report("ios", token); }

void RemoteNotificationManager::Report(const std::string& platform, const std::string& token) {
    // An empty token equals the default when nothing is stored, so it is not reported either.
    if (token == GetEngine().Prefs().GetString(platform + ".devicetoken", "")) return;
    ConnManager* conn = ConnManager::Instance();
    // Without a connection the token is dropped with a warning; nothing here keeps it for a later
    // try.
    if (!conn) {
        Log::Warning("RemoteNotificationManager: no connection, the " + platform + " device token is not reported");
        return;
    }
    JsonObject report;
    report["module"] = "nativeinterface";
    report["action"] = "notification";
    report["platform"] = platform;
    report["devicetoken"] = token;
    conn->Send(Json::Serialize(report));
}

}  // namespace brindle
