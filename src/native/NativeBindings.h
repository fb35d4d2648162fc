#pragma once

namespace brindle {

// The internal calls behind the script API's native-service classes:
// APIManager, AppleIDLoginManager, ApplogManager, DeviceIdentifierManager,
// RewardAdManager, ShareManager and UtilsCommon. A call without its manager
// in the scene does nothing and answers a default.
class NativeBindings {
public:
    static void Register();
};

}  // namespace brindle
