/*
 * Asks the Android activity for device identifiers, keeps the last pair received and passes it to
 * the script. Requests do nothing on other platforms. The answer comes through ReceiveMessage as
 * one text holding both values.
 */
#include "native/DeviceIdentifierManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "native/CallAndroid.h"
#include "native/NativeText.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

constexpr std::array<AnswerRoute<DeviceIdentifierManager>, 1> kRoutes{{
    {"ReceiveDeviceIdentifier", &DeviceIdentifierManager::ReceiveDeviceIdentifier},
}};

}  // namespace

void DeviceIdentifierManager::Init() {
    if (IsInit) return;
    // Set before the request and whatever its outcome, so a later Init does not repeat a request
    // that was dropped. InitDeviceIdentifier itself has no such guard.
    IsInit = true;
    InitDeviceIdentifier();
}

void DeviceIdentifierManager::InitDeviceIdentifier() {
    if (CallAndroid::IsAndroid()) CallAndroid::Activity("InitDeviceIdentifier");
}

void DeviceIdentifierManager::RequestOAID(bool isGetIMEI) {
    if (CallAndroid::IsAndroid()) CallAndroid::Activity("RequestOAID", {isGetIMEI});
}

bool DeviceIdentifierManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<DeviceIdentifierManager>::Dispatch(*this, kRoutes, method, text);
}

void DeviceIdentifierManager::ReceiveDeviceIdentifier(const std::string& info) {
    Log::Info("DeviceIdentifierManager ReceiveDeviceIdentifier, info:" + info);
    std::vector<std::string> arr = NativeText::Split(info, NativeText::SplitMark);
    // A short answer leaves the earlier pair untouched and does not reach the script.
    if (arr.size() < 2) {
        Log::Error("DeviceIdentifierManager ReceiveDeviceIdentifier, arr.Length < 2, arr.Length:" +
                   std::to_string(arr.size()));
        return;
    }
    // The order of the parts is fixed, OAID first and IMEI second, and the script receives them in
    // the same order.
    OAIDValue = arr[0];
    IMEIValue = arr[1];
    CallMain("ReceiveDeviceIdentifier", {ScriptValue(OAIDValue), ScriptValue(IMEIValue)});
}

}  // namespace brindle
