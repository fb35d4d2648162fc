#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// WeChat for the script code: registration when the object starts, the login
// and the question whether WeChat is installed; the plug-in's answers are
// logged, split and passed on to the entry class.
class APIManager : public NativeManager<APIManager> {
public:
    APIManager(MainEntry callMain, std::string wechatAppId, std::string wechatAppSecret);

    static void WechatLogin();
    static void RequestIsWXAppInstalled();
    static void RegToWx();

    void ReceiveWechatOpenId(const std::string& openInfo);
    void GetWechatOpenIdFail(const std::string& args);
    void ReceiveIsWXAppInstalled(const std::string& value);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

    std::string appId;
    // Handed to the plug-in only; never logged.
    std::string appSecret;

protected:
    void Start() override;
};

}  // namespace brindle
