#pragma once

#include <string>
#include <vector>

#include "platform/native/NativeArg.h"

namespace brindle {

// The iOS plug-in: static entries by name that return nothing; answers come
// back as one-string calls on named scene objects, as on Android.
class IOSPlugin {
public:
    virtual ~IOSPlugin() = default;

    virtual void CallEntry(const std::string& entry, const std::vector<NativeArg>& args) = 0;
    // The device id the plug-in keeps in the keychain.
    virtual std::string DeviceIDInKeychain() = 0;
};

}  // namespace brindle
