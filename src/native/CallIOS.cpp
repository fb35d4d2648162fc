/*
 * Exposes the iOS plug-in's entries as static functions. Those without a result go through Hand,
 * which tests the platform, looks up the plug-in and calls the entry by name; on other platforms
 * it logs the text its caller supplied. The device id takes its own path because it has to return
 * a value. Nothing is cached: platform and plug-in are looked up again for each call.
 */
#include "native/CallIOS.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/native/IOSPlugin.h"

namespace brindle {
namespace {

IOSPlugin* Plugin() {
    // Takes the current engine without testing that there is one, so callers must check IsIOS
    // first, which does test it.
    IOSPlugin* plugin = Engine::Current().FindService<IOSPlugin>();
    if (!plugin) Log::Warning("CallIOS: no iOS plug-in");
    return plugin;
}

}  // namespace

bool CallIOS::IsIOS() {
    return Engine::HasCurrent() && Engine::Current().App().platform == RuntimePlatform::IPhonePlayer;
}

void CallIOS::Hand(const char* entry, const std::vector<NativeArg>& args, std::string_view elsewhere) {
    if (!IsIOS()) {
        // An empty text means silence: the Google and Facebook login and logout calls leave no
        // trace on other platforms.
        if (!elsewhere.empty()) Log::Info(elsewhere);
        return;
    }
    if (IOSPlugin* plugin = Plugin()) plugin->CallEntry(entry, args);
}

void CallIOS::WechatLogin() { Hand("WechatLogin", {}, "此微信登录只在IOS平台生效！"); }
void CallIOS::RequestIsWXAppInstalled() { Hand("RequestIsWXAppInstalled", {}, "此微信是否安装只在IOS平台生效！"); }
void CallIOS::GoogleLogin() { Hand("GoogleLogin", {}, ""); }
void CallIOS::GoogleLoginOut() { Hand("GoogleLoginOut", {}, ""); }
void CallIOS::FacebookLogin() { Hand("FacebookLogin", {}, ""); }
void CallIOS::FacebookLoginOut() { Hand("FacebookLoginOut", {}, ""); }

void CallIOS::ShowSelectTitleDialog(const std::string& popupType, const std::string& title, const std::string& msg,
                                    const std::string& button1, const std::string& button2) {
    // The log text is built on iOS too, where Hand does not use it. Hand receives a view into this
    // temporary string, which lives only until the call ends, so the view must not be stored.
    Hand("ShowSelectTitleDialog", {popupType, title, msg, button1, button2},
         "弹窗系统弹窗，popupType:" + popupType + "    title:" + title + "    msg:" + msg + "    button1:" + button1 +
             "    button2:" + button2);
}

std::string CallIOS::getDeviceIDInKeychain() {
    // Three results are possible: this fixed id on other platforms, the plug-in's own answer on
    // iOS, and an empty string on iOS when the plug-in is missing.
    if (!IsIOS()) return "testuser_100000";
    IOSPlugin* plugin = Plugin();
    return plugin ? plugin->DeviceIDInKeychain() : "";
}

void CallIOS::FacebookSharePhoto(const std::string& fullPath) {
    Hand("FacebookSharePhoto", {fullPath}, "此分享接口只在IOS平台生效！");
}
void CallIOS::FacebookShareLink(const std::string& url) { Hand("FacebookShareLink", {url}, "此分享接口只在IOS平台生效！"); }
void CallIOS::ShowAd() { Hand("ShowAd", {}, "此播放广告请求只在IOS平台生效！"); }
void CallIOS::UserLogined() { Hand("UserLogined", {}, "此登录完成只在IOS平台生效！"); }
void CallIOS::InitAdMob(const std::string& aid) { Hand("InitAdMob", {aid}, "此初始化广告方法只在IOS平台生效！"); }
void CallIOS::RequestNotification() { Hand("RequestNotification", {}, "此通知请求只在IOS平台生效！"); }
void CallIOS::OpenCustomerService(const std::string& corpid, const std::string& url) {
    Hand("OpenCustomerService", {corpid, url}, "此打开客服只在IOS平台生效！");
}
void CallIOS::SharePhoto(const std::string& fullPath, int scene) {
    Hand("SharePhoto", {fullPath, static_cast<std::int32_t>(scene)}, "此分享图片到微信只在IOS平台生效！");
}
void CallIOS::ApplogStart() { Hand("ApplogStart", {}, "此开始Applog只在IOS平台生效！"); }
void CallIOS::ApplogSetUserUniqueID(const std::string& userId) {
    Hand("ApplogSetUserUniqueID", {userId}, "此设置用户ID只在IOS平台生效！");
}
void CallIOS::ApplogSendRegister(const std::string& registerType) {
    Hand("ApplogSendRegister", {registerType}, "此发送注册只在IOS平台生效！");
}
void CallIOS::ApplogSendEvent(const std::string& eventName, const std::string& param) {
    Hand("ApplogSendEvent", {eventName, param}, "此记录事件只在IOS平台生效！");
}

}  // namespace brindle
