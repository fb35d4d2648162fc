#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// Sign in with Apple: served by the iOS plug-in; on Android a request does
// nothing. The result arrives as AppleLoginResult and a success becomes the
// script's ReceiveOpenId with login kind 2.
class AppleIDLoginManager : public NativeManager<AppleIDLoginManager> {
public:
    using NativeManager::NativeManager;

    void AppleLogin();
    void AppleLoginResult(const std::string& text);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace brindle
