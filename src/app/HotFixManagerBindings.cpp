/*
 * Gives scripts access to the updater's state through functions that Register binds by name. The
 * flags, versions, directory and config are static members of HotFixManager, so they can be used
 * with no updater in the scene. The main script switch and the byte progress belong to the
 * instance and fall back to defaults without one. Each progress getter takes its own reading, so
 * figures from two calls may belong to different moments.
 */
#include "app/HotFixManagerBindings.h"

#include <mono/metadata/object.h>

#include "hotfix/HotFixManager.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

constexpr auto* Managed = &ScriptText::ToManaged;

bool* UpdaterFlag(int32_t flag) {
    // The order is the contract with the scripts: 0 is ANDROID, 1 is IOS and 2 is TEST_HOT_FIX.
    // Another index gives null, which reads as false and makes a write do nothing.
    bool* flags[] = {&HotFixManager::ANDROID, &HotFixManager::IOS, &HotFixManager::TEST_HOT_FIX};
    return flag >= 0 && flag < 3 ? flags[flag] : nullptr;
}
MonoBoolean UpdaterHasInstance() {
    return HotFixManager::Instance() != nullptr;
}
MonoBoolean UpdaterGetFlag(int32_t flag) {
    return UpdaterFlag(flag) && *UpdaterFlag(flag);
}
void UpdaterSetFlag(int32_t flag, MonoBoolean value) {
    if (bool* target = UpdaterFlag(flag)) *target = value;
}
MonoString* UpdaterHotFixDir() {
    return Managed(HotFixManager::HotFixDir);
}
int32_t UpdaterVersion() {
    return HotFixManager::Version;
}
int32_t UpdaterOnlineVersion() {
    return HotFixManager::OnlineVersion;
}
void UpdaterSetOnlineVersion(int32_t version) {
    HotFixManager::OnlineVersion = version;
}
MonoString* UpdaterConfig() {
    // A null config becomes a null string, so the script can tell it from JSON text without
    // parsing.
    return HotFixManager::Config.is_null() ? nullptr
                                           : Managed(Json::Serialize(HotFixManager::Config));
}
MonoBoolean UpdaterGetUseMainScript() {
    return HotFixManager::Instance() && HotFixManager::Instance()->IsUseMainScript;
}
void UpdaterSetUseMainScript(MonoBoolean value) {
    if (HotFixManager* updater = HotFixManager::Instance()) updater->IsUseMainScript = value;
}
// The one place that deals with a missing updater for the four progress getters below, which then
// read a default ByteProgress.
HotFixManager::ByteProgress UpdaterBytes() {
    const HotFixManager* updater = HotFixManager::Instance();
    return updater ? updater->Bytes() : HotFixManager::ByteProgress{};
}
int64_t UpdaterBytesDone() {
    return static_cast<int64_t>(UpdaterBytes().done);
}
int64_t UpdaterBytesTotal() {
    return static_cast<int64_t>(UpdaterBytes().total);
}
double UpdaterBytesPerSecond() {
    return UpdaterBytes().bytesPerSecond;
}
double UpdaterSecondsLeft() {
    // No estimate is reported as -1, since the script gets a plain double and 0 would read as
    // finished.
    return UpdaterBytes().secondsLeft.value_or(-1.0);
}

}  // namespace

void HotFixManagerBindings::Register() {
    // Names and parameter types here must agree with the script's declarations.
    ScriptDomain::BindApi("HotFixManager", "HasInstance", &UpdaterHasInstance);
    ScriptDomain::BindApi("HotFixManager", "GetFlag", &UpdaterGetFlag);
    ScriptDomain::BindApi("HotFixManager", "SetFlag", &UpdaterSetFlag);
    ScriptDomain::BindApi("HotFixManager", "GetHotFixDir", &UpdaterHotFixDir);
    ScriptDomain::BindApi("HotFixManager", "GetVersion", &UpdaterVersion);
    ScriptDomain::BindApi("HotFixManager", "GetOnlineVersion", &UpdaterOnlineVersion);
    ScriptDomain::BindApi("HotFixManager", "SetOnlineVersion", &UpdaterSetOnlineVersion);
    ScriptDomain::BindApi("HotFixManager", "GetConfig", &UpdaterConfig);
    ScriptDomain::BindApi("HotFixManager", "GetUseMainScript", &UpdaterGetUseMainScript);
    ScriptDomain::BindApi("HotFixManager", "SetUseMainScript", &UpdaterSetUseMainScript);
    ScriptDomain::BindApi("HotFixManager", "GetBytesDone", &UpdaterBytesDone);
    ScriptDomain::BindApi("HotFixManager", "GetBytesTotal", &UpdaterBytesTotal);
    ScriptDomain::BindApi("HotFixManager", "GetBytesPerSecond", &UpdaterBytesPerSecond);
    ScriptDomain::BindApi("HotFixManager", "GetSecondsLeft", &UpdaterSecondsLeft);
}

}  // namespace brindle
