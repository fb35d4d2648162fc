#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/native/NativeArg.h"

namespace brindle {

// The iOS plug-in's static entries. On iOS each hands its arguments to the
// plug-in; on every other platform it only logs (or answers a fixed value).
class CallIOS {
public:
    static void WechatLogin();
    static void RequestIsWXAppInstalled();
    static void GoogleLogin();
    static void GoogleLoginOut();
    static void FacebookLogin();
    static void FacebookLoginOut();
    static void ShowSelectTitleDialog(const std::string& popupType, const std::string& title, const std::string& msg,
                                      const std::string& button1, const std::string& button2);
    static std::string getDeviceIDInKeychain();
    static void FacebookSharePhoto(const std::string& fullPath);
    static void FacebookShareLink(const std::string& url);
    static void ShowAd();
    static void UserLogined();
    static void InitAdMob(const std::string& aid);
    static void RequestNotification();
    static void OpenCustomerService(const std::string& corpid, const std::string& url);
    static void SharePhoto(const std::string& fullPath, int scene);
    static void ApplogStart();
    static void ApplogSetUserUniqueID(const std::string& userId);
    static void ApplogSendRegister(const std::string& registerType);
    static void ApplogSendEvent(const std::string& eventName, const std::string& param);

    static bool IsIOS();

private:
    // On iOS the entry goes to the plug-in; elsewhere `elsewhere` is logged when not empty.
    static void Hand(const char* entry, const std::vector<NativeArg>& args, std::string_view elsewhere);
};

}  // namespace brindle
