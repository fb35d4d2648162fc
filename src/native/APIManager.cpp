/*
 * Carries WeChat requests from the script code to the native plug-in and the plug-in's answers
 * back. The login and the installed question choose the Android activity or the iOS entry by the
 * running platform and do nothing elsewhere. Answers arrive as a method name and one text through
 * ReceiveMessage, which finds the handler in a route table; the handler logs the answer and hands
 * its values to the script with CallMain.
 */
#include "native/APIManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "native/CallAndroid.h"
#include "native/CallIOS.h"
#include "native/NativeText.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

// An answer whose name is not listed here reaches no handler, and ReceiveMessage returns false for
// it.
constexpr std::array<AnswerRoute<APIManager>, 3> kRoutes{{
    {"ReceiveWechatOpenId", &APIManager::ReceiveWechatOpenId},
    {"GetWechatOpenIdFail", &APIManager::GetWechatOpenIdFail},
    {"ReceiveIsWXAppInstalled", &APIManager::ReceiveIsWXAppInstalled},
}};

// First argument of ReceiveOpenId, which tells this login from Apple's, sent with 2.
constexpr std::int32_t kWechatLogin = 1;

}  // namespace

APIManager::APIManager(MainEntry callMain, std::string wechatAppId, std::string wechatAppSecret)
    : NativeManager(std::move(callMain)), appId(std::move(wechatAppId)), appSecret(std::move(wechatAppSecret)) {}

void APIManager::Start() { RegToWx(); }

void APIManager::WechatLogin() {
    if (CallAndroid::IsAndroid()) {
        CallAndroid::Activity("WechatLogin");
    } else if (CallIOS::IsIOS()) {
        CallIOS::WechatLogin();
    }
}

void APIManager::RequestIsWXAppInstalled() {
    if (CallAndroid::IsAndroid()) {
        CallAndroid::Activity("RequestIsWXAppInstalled");
    } else if (CallIOS::IsIOS()) {
        CallIOS::RequestIsWXAppInstalled();
    }
}

void APIManager::RegToWx() {
    // A static method has no credentials of its own, so it needs the live instance to read them
    // from.
    if (!CallAndroid::IsAndroid() || !instance) return;
    CallAndroid::Activity("RegToWx", {instance->appId, SecretText{instance->appSecret}});
}

bool APIManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<APIManager>::Dispatch(*this, kRoutes, method, text);
}

void APIManager::ReceiveWechatOpenId(const std::string& openInfo) {
    Log::Info("APIManager ReceiveWechatOpenId, openInfo:" + openInfo);
    std::vector<std::string> arr = NativeText::Split(openInfo, NativeText::SplitMark);
    // Both parts are read below, so a shorter answer is dropped before the script hears of it;
    // parts after the second are ignored.
    if (arr.size() < 2) {
        Log::Error("APIManager ReceiveWechatOpenId, arr.Length < 2, arr.Length:" + std::to_string(arr.size()));
        return;
    }
    CallMain("ReceiveOpenId", {ScriptValue(kWechatLogin), ScriptValue(arr[0]), ScriptValue(arr[1])});
}

void APIManager::GetWechatOpenIdFail(const std::string& args) {
    Log::Info("APIManager GetWechatOpenIdFail, args:" + args);
    CallMain("GetWechatOpenIdFail", {ScriptValue(args)});
}

void APIManager::ReceiveIsWXAppInstalled(const std::string& value) {
    // The comparison with "1" serves the log line only; the script gets the raw text.
    Log::Info(NativeText::Format("APIManager ReceiveIsWXAppInstalled, value:{0}, isWXAppInstalled:{1}",
                                 {value, NativeText::Bool(value == "1")}));
    CallMain("ReceiveIsWXAppInstalled", {ScriptValue(value)});
}

}  // namespace brindle
