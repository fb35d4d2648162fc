/*
 * Connects the script API to the native managers: Register binds free functions to script class
 * and method names, and each function converts its managed arguments and calls the manager. The
 * functions hold no state and look up the manager's instance at call time, so binding does not
 * depend on the managers existing yet. Where an instance is needed and missing, an action does
 * nothing and a query answers false or empty text. Results that come later do not return through
 * these functions; for the reward ads they go through callbacks stored in the manager.
 */
#include "native/NativeBindings.h"

#include <mono/metadata/object.h>

#include <exception>

#include "native/APIManager.h"
#include "native/AppleIDLoginManager.h"
#include "native/ApplogManager.h"
#include "native/DeviceIdentifierManager.h"
#include "native/RewardAdManager.h"
#include "native/ShareManager.h"
#include "native/UtilsCommon.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// Short name for the conversion from managed strings, used wherever a script text enters native
// code.
constexpr auto* Text = &ScriptText::FromManaged;

// The two WeChat requests are static and need no instance here; their answers reach the script
// through APIManager's message handlers.
void WechatLogin() { APIManager::WechatLogin(); }
void RequestInstalled() { APIManager::RequestIsWXAppInstalled(); }

// Lets the script find out whether the manager exists, because AppleLogin gives no sign when it
// does not. The other HasInstance functions serve the same purpose.
MonoBoolean AppleHasInstance() { return AppleIDLoginManager::Instance() != nullptr; }
void AppleLogin() {
    if (auto* apple = AppleIDLoginManager::Instance()) apple->AppleLogin();
}

MonoBoolean ApplogHasInstance() { return ApplogManager::Instance() != nullptr; }
void ApplogStart() {
    if (auto* applog = ApplogManager::Instance()) applog->ApplogStart();
}
void ApplogUserId(MonoString* userId) {
    if (auto* applog = ApplogManager::Instance()) applog->SetUserUniqueID(Text(userId));
}
void ApplogRegister(MonoString* registerType) {
    if (auto* applog = ApplogManager::Instance()) applog->SendRegister(Text(registerType));
}
void ApplogEvent(MonoString* eventName, MonoString* param) {
    if (auto* applog = ApplogManager::Instance()) applog->SendEvent(Text(eventName), Text(param));
}
void ApplogPurchase(MonoString* exchangeName, int32_t cost) {
    if (auto* applog = ApplogManager::Instance()) applog->SendPurchase(Text(exchangeName), cost);
}

MonoBoolean IdsHasInstance() { return DeviceIdentifierManager::Instance() != nullptr; }
void IdsInit() {
    if (auto* ids = DeviceIdentifierManager::Instance()) ids->Init();
}
void IdsRequest(MonoBoolean isGetIMEI) {
    // The managed boolean is a byte; the bool parameter turns any non-zero value into true before
    // it goes on to the plug-in.
    if (auto* ids = DeviceIdentifierManager::Instance()) ids->RequestOAID(isGetIMEI);
}

MonoBoolean ShareHasInstance() { return ShareManager::Instance() != nullptr; }
void SharePhoto(MonoString* fullPath) {
    if (auto* share = ShareManager::Instance()) share->FacebookSharePhoto(Text(fullPath));
}
void ShareLink(MonoString* url) {
    if (auto* share = ShareManager::Instance()) share->FacebookShareLink(Text(url));
}

int32_t IOSVersion() { return UtilsCommon::GetIOSVersion(); }

// Text fields of RewardAdManager by the script API's number.
std::string* AdText(int32_t field) {
    RewardAdManager* ads = RewardAdManager::Instance();
    if (!ads) return nullptr;
    // The order is part of the script API: 0 is UserId and 1 is PublicIp. The result points into
    // the manager itself, so callers use it at once and do not keep it.
    std::string* fields[] = {&ads->UserId, &ads->PublicIp};
    // A number outside the table, such as -1 or 2, gives null instead of reading past the array.
    return field >= 0 && field < 2 ? fields[field] : nullptr;
}
MonoBoolean AdsHasInstance() { return RewardAdManager::Instance() != nullptr; }
// An unknown number and a missing manager both read as empty text, which the script cannot tell
// from an empty value.
MonoString* AdsGetText(int32_t field) { return ScriptText::ToManaged(AdText(field) ? *AdText(field) : ""); }
void AdsSetText(int32_t field, MonoString* value) {
    // A write to an unknown field or without a manager is dropped silently.
    if (std::string* target = AdText(field)) *target = Text(value);
}

// The callback fields by the script API's number; null clears one.
void AdsSetCallback(int32_t slot, MonoObject* delegate) {
    RewardAdManager* ads = RewardAdManager::Instance();
    if (!ads) return;
    const ScriptType S = ScriptType::String, D = ScriptType::Double, B = ScriptType::Bool;
    // A C++ exception must not unwind into the script runtime that called this function, so it
    // ends here as a log line. A failure while the callback is being built leaves the field as it
    // was.
    try {
        // Wraps the delegate together with the types of the arguments it will be called with; used
        // only when the delegate is not null.
        auto shape = [delegate](std::vector<ScriptType> types) {
            return ScriptCallback(delegate, {std::move(types), std::nullopt});
        };
        switch (slot) {
            // The type list and the template arguments have to agree in number and order. A null
            // delegate skips the wrapper and empties the field.
            case 0: ads->ActionOnSDKInit = delegate ? shape({B}).Action<bool>() : nullptr; break;
            case 1: ads->ActionOnAdShow = delegate ? shape({S}).Action<const std::string&>() : nullptr; break;
            case 2: ads->ActionOnAdClick = delegate ? shape({S}).Action<const std::string&>() : nullptr; break;
            case 3:
                // The longest pairing: S, D, B, B here match the text, the double and the two
                // bools of the Action, position by position.
                ads->ActionOnRewarded =
                    delegate ? shape({S, D, B, B}).Action<const std::string&, double, bool, bool>() : nullptr;
                break;
            case 4: ads->ActionOnComplete = delegate ? shape({B}).Action<bool>() : nullptr; break;
            case 5: ads->ActionOnRewardVideoLoad = delegate ? shape({B}).Action<bool>() : nullptr; break;
            // An unknown number changes no field and leaves only this log line.
            default: Log::Error("RewardAdManager: no callback field " + std::to_string(slot));
        }
    } catch (const std::exception& error) {
        Log::Error(std::string("RewardAdManager callback: ") + error.what());
    }
}
void AdsInit() {
    if (auto* ads = RewardAdManager::Instance()) ads->Init();
}
MonoBoolean AdsIsLoaded() { return RewardAdManager::Instance() && RewardAdManager::Instance()->IsRewardVideoAdLoadSuccess(); }
void AdsLoad(MonoArray* adIds) {
    RewardAdManager* ads = RewardAdManager::Instance();
    if (!ads) return;
    // The list is replaced, not extended: after a load with three ids and then one with a single
    // id, only that one remains.
    ads->AdIds.clear();
    // A null array skips the loop, so the load is then requested with an empty list.
    for (uintptr_t i = 0; adIds && i < mono_array_length(adIds); ++i) {
        ads->AdIds.push_back(Text(mono_array_get(adIds, MonoString*, i)));
    }
    ads->LoadRewardAd();
}
void AdsShow() {
    if (auto* ads = RewardAdManager::Instance()) ads->ShowRewardAd();
}

}  // namespace

void NativeBindings::Register() {
    // The two texts are the script-side class and method names, which need not match the C++ ones:
    // Prepare, for instance, runs Init. Changing a name or a parameter list here means changing
    // the script's declaration with it.
    ScriptDomain::BindApi("APIManager", "Login", &WechatLogin);
    ScriptDomain::BindApi("APIManager", "RequestInstalled", &RequestInstalled);
    ScriptDomain::BindApi("AppleIDLoginManager", "HasInstance", &AppleHasInstance);
    ScriptDomain::BindApi("AppleIDLoginManager", "Login", &AppleLogin);
    ScriptDomain::BindApi("ApplogManager", "HasInstance", &ApplogHasInstance);
    ScriptDomain::BindApi("ApplogManager", "Start", &ApplogStart);
    ScriptDomain::BindApi("ApplogManager", "UserId", &ApplogUserId);
    ScriptDomain::BindApi("ApplogManager", "Register", &ApplogRegister);
    ScriptDomain::BindApi("ApplogManager", "Event", &ApplogEvent);
    ScriptDomain::BindApi("ApplogManager", "Purchase", &ApplogPurchase);
    ScriptDomain::BindApi("DeviceIdentifierManager", "HasInstance", &IdsHasInstance);
    ScriptDomain::BindApi("DeviceIdentifierManager", "Prepare", &IdsInit);
    ScriptDomain::BindApi("DeviceIdentifierManager", "Request", &IdsRequest);
    ScriptDomain::BindApi("ShareManager", "HasInstance", &ShareHasInstance);
    ScriptDomain::BindApi("ShareManager", "SharePhoto", &SharePhoto);
    ScriptDomain::BindApi("ShareManager", "ShareLink", &ShareLink);
    ScriptDomain::BindApi("UtilsCommon", "IOSVersion", &IOSVersion);
    ScriptDomain::BindApi("RewardAdManager", "HasInstance", &AdsHasInstance);
    ScriptDomain::BindApi("RewardAdManager", "GetText", &AdsGetText);
    ScriptDomain::BindApi("RewardAdManager", "SetText", &AdsSetText);
    ScriptDomain::BindApi("RewardAdManager", "SetCallback", &AdsSetCallback);
    ScriptDomain::BindApi("RewardAdManager", "Start", &AdsInit);
    ScriptDomain::BindApi("RewardAdManager", "IsLoaded", &AdsIsLoaded);
    ScriptDomain::BindApi("RewardAdManager", "Load", &AdsLoad);
    ScriptDomain::BindApi("RewardAdManager", "Show", &AdsShow);
}

}  // namespace brindle
