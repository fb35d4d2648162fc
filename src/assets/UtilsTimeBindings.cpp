/*
 * Exposes the clock, one duration format and the device identifier to script code through plain
 * forwarding functions; numbers pass straight through, while texts become Mono strings.
 */
#include "assets/UtilsTimeBindings.h"

#include <mono/metadata/object.h>

#include "assets/UtilsTime.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

int32_t NowSecond() {
    return UtilsTime::GetNowSecond();
}
int64_t NowMillisecond() {
    return UtilsTime::GetNowMillisecond();
}
MonoString* FormatTime2(int32_t seconds) {
    return ScriptText::ToManaged(UtilsTime::FormatTime2(seconds));
}
// Scripts see an empty string, not "n/a", when that is what the engine holds as identifier.
MonoString* DeviceUniqueId() {
    return ScriptText::ToManaged(UtilsTime::GetDeviceUniqueId());
}

}  // namespace

void UtilsTimeBindings::Register() {
    ScriptDomain::BindApi("UtilsTime", "GetNowSecond", &NowSecond);
    ScriptDomain::BindApi("UtilsTime", "GetNowMillisecond", &NowMillisecond);
    ScriptDomain::BindApi("UtilsTime", "FormatTime2", &FormatTime2);
    ScriptDomain::BindApi("UtilsTime", "GetDeviceUniqueId", &DeviceUniqueId);
}

}  // namespace brindle
