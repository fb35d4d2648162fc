#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/native/NativeArg.h"

namespace brindle {

// A failed step on the Android side (a Java exception on a phone).
class AndroidError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's current Android activity (the native plug-in): methods called by
// name that return nothing; answers come back later as one-string calls on
// named scene objects. The engine carries it as a service.
class AndroidActivity {
public:
    virtual ~AndroidActivity() = default;

    virtual void Call(const std::string& method, const std::vector<NativeArg>& args) = 0;
    // Settings.Secure.getString(getContentResolver(), name). Throws AndroidError.
    virtual std::string SecureSettingsString(const std::string& name) = 0;
};

}  // namespace brindle
