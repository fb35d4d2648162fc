#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The iOS version number and the Android ID, as the script code and the
// rewarded advertising read them.
class UtilsCommon {
public:
    // major*10000 + minor*100 + patch from the engine's operating-system text, or 0.
    static int GetIOSVersion();
    // The same for a given operating-system text.
    static int GetIOSVersion(std::string_view operatingSystem);
    // From the current activity's content resolver; "" (and an error line) on failure.
    static std::string GetAndroidID();
};

}  // namespace brindle
