/*
 * Gives static callers one route to the Android activity: Activity finds the scene's instance, and
 * its Call uses the activity found in Awake. If either is missing, the call ends as a warning.
 */
#include "native/CallAndroid.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace brindle {

CallAndroid* CallAndroid::instance = nullptr;

void CallAndroid::Awake() {
    instance = this;
    // Looked up only here, so an activity registered after Awake is not seen by this object.
    activity = GetEngine().FindService<AndroidActivity>();
    if (!activity) Log::Warning("CallAndroid: no Android activity, plug-in calls will be dropped");
}

void CallAndroid::OnDestroy() {
    // If another object has awoken since, the pointer is that one's and has to outlast this
    // object.
    if (instance == this) instance = nullptr;
}

void CallAndroid::Call(const std::string& methodName, const std::vector<NativeArg>& args) {
    if (!activity) {
        Log::Warning("CallAndroid: no Android activity for " + methodName);
        return;
    }
    activity->Call(methodName, args);
}

bool CallAndroid::IsAndroid() {
    // HasCurrent comes first so that the answer is false, with no engine touched, when none is
    // running.
    return Engine::HasCurrent() && Engine::Current().App().platform == RuntimePlatform::Android;
}

void CallAndroid::Activity(const std::string& methodName, const std::vector<NativeArg>& args) {
    if (!instance) {
        Log::Warning("CallAndroid: no CallAndroid in the scene for " + methodName);
        return;
    }
    instance->Call(methodName, args);
}

}  // namespace brindle
