#pragma once

#include <string>

#include "native/MainEntry.h"
#include "platform/engine/Component.h"

namespace brindle {

// Sign in with Apple: served by the iOS plug-in; on Android a request does
// nothing. The result arrives as AppleLoginResult and a success becomes the
// script's ReceiveOpenId with login kind 2.
class AppleIDLoginManager : public Component {
public:
    explicit AppleIDLoginManager(MainEntry callMain) : callMain_(std::move(callMain)) {}

    static AppleIDLoginManager* instance;
    static AppleIDLoginManager* Instance() { return instance; }

    void AppleLogin();
    void AppleLoginResult(const std::string& text);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    MainEntry callMain_;
};

}  // namespace brindle
