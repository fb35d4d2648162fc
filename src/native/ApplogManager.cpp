/*
 * Forwards analytics events to the Android activity by method name, after logging each with its
 * arguments. The platform is not tested and no result is reported: CallAndroid drops a call with a
 * warning when it has no activity.
 */
#include "native/ApplogManager.h"

#include "native/CallAndroid.h"
#include "native/NativeText.h"
#include "platform/log/Log.h"

namespace brindle {

void ApplogManager::ApplogStart() {
    Log::Info("ApplogManager.ApplogStart()");
    CallAndroid::Activity("ApplogStart");
}

void ApplogManager::SetUserUniqueID(const std::string& userId) {
    Log::Info("ApplogManager.SetUserUniqueID(" + userId + ")");
    CallAndroid::Activity("SetUserUniqueID", {userId});
}

void ApplogManager::SendRegister(const std::string& registerType) {
    Log::Info("ApplogManager.SendRegister(" + registerType + ")");
    CallAndroid::Activity("SendRegister", {registerType});
}

void ApplogManager::SendPurchase(const std::string& exchangeName, int cost) {
    Log::Info(NativeText::Format("ApplogManager.SendPurchase({0}, {1})", {exchangeName, std::to_string(cost)}));
    // The cast fixes the number at 32 bits, so the argument type handed over does not depend on
    // the width of int.
    CallAndroid::Activity("SendPurchase", {exchangeName, static_cast<std::int32_t>(cost)});
}

void ApplogManager::SendEvent(const std::string& eventName, const std::string& param) {
    Log::Info("ApplogManager.SendEvent(" + eventName + ", " + param + ")");
    CallAndroid::Activity("SendEvent", {eventName, param});
}

}  // namespace brindle
