#pragma once

#include <string>

#include "native/NativeManager.h"

namespace brindle {

// Receives the push-notification token from the plug-in and reports it to the
// game server through the connection's queue, unless it equals the token kept
// under "android.devicetoken" / "ios.devicetoken" (read only, default "").
class RemoteNotificationManager : public NativeManager<RemoteNotificationManager> {
public:
    void SetAndroidDeviceToken(const std::string& token);
    void SetIOSDeviceToken(const std::string& token);

    bool ReceiveMessage(std::string_view method, std::string_view text) override;

private:
    void Report(const std::string& platform, const std::string& token);
};

}  // namespace brindle
