/*
 * Starts Sign in with Apple through the iOS plug-in and turns a successful answer into the
 * script's ReceiveOpenId call. The answer arrives separately, through ReceiveMessage, as one text
 * that is split into fields.
 */
#include "native/AppleIDLoginManager.h"

#include <array>

#include "native/AnswerRoute.h"
#include "native/CallIOS.h"
#include "native/NativeText.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/native/IOSPlugin.h"

namespace brindle {
namespace {

constexpr std::array<AnswerRoute<AppleIDLoginManager>, 1> kRoutes{{
    {"AppleLoginResult", &AppleIDLoginManager::AppleLoginResult},
}};

constexpr std::int32_t kAppleLogin = 2;
// The message at index 4 is the highest field read, so five is the minimum: an answer with four
// fields is dropped with a warning.
constexpr std::size_t kResultFields = 5;

}  // namespace

// The Sign-in-with-Apple facility is the iOS plug-in's; it answers through AppleLoginResult.
void AppleIDLoginManager::AppleLogin() {
    if (!CallIOS::IsIOS()) return;
    // A missing plug-in is passed over without a log line here, unlike in the calls that go
    // through CallIOS.
    if (IOSPlugin* plugin = GetEngine().FindService<IOSPlugin>()) plugin->CallEntry("SignInWithApple", {});
}

bool AppleIDLoginManager::ReceiveMessage(std::string_view method, std::string_view text) {
    return AnswerRoute<AppleIDLoginManager>::Dispatch(*this, kRoutes, method, text);
}

void AppleIDLoginManager::AppleLoginResult(const std::string& text) {
    std::vector<std::string> fields = NativeText::Split(text, NativeText::Bar);
    if (fields.size() < kResultFields) {
        Log::Warning("AppleLoginResult dropped, fields:" + std::to_string(fields.size()));
        return;
    }
    Log::Info(NativeText::Format("AppleLoginResult, ret:{0}, id:{1}, msg:{2}", {fields[0], fields[1], fields[4]}));
    // Any other code ends with the log line above, and the script is not told. The third field
    // goes to the script but is left out of the log.
    if (fields[0] == "0") {
        CallMain("ReceiveOpenId", {ScriptValue(kAppleLogin), ScriptValue(fields[1]), ScriptValue(fields[2])});
    }
}

}  // namespace brindle
