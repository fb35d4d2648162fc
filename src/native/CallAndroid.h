#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/native/AndroidActivity.h"

namespace brindle {

// The shell's door to the Android plug-in: looks up the current activity once
// when created and calls its methods by name. Without an activity (a build
// for another platform) a call is logged and dropped.
class CallAndroid : public Component {
public:
    static CallAndroid* instance;
    static CallAndroid* Instance() { return instance; }

    void Call(const std::string& methodName, const std::vector<NativeArg>& args = {});
    // Call on the scene's instance; logged and dropped without one.
    static void Activity(const std::string& methodName, const std::vector<NativeArg>& args = {});

    // Whether the engine runs as the Android platform (the desktop shell does).
    static bool IsAndroid();

    AndroidActivity* activity = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace brindle
