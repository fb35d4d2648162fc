/*
 * Exposes the launch object to the scripts as plain functions that Register binds by name. Each
 * function looks the instance up again on every call, so scripts may call at any time, before the
 * object exists or after it is gone.
 */
#include "launch/GameLaunchBindings.h"

#include <mono/metadata/object.h>

#include "launch/GameLaunch.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {
namespace {

bool* LaunchFlag(int32_t flag) {
    GameLaunch* launch = GameLaunch::Instance();
    if (!launch) return nullptr;
    // The position is the number scripts pass: 0, 1 and 2 in this order, so reordering the entries
    // changes what existing scripts read and write.
    bool* flags[] = {&launch->IsIOSExamine, &launch->IsWechatExamine,
                     &launch->IsYingYongBaoExamine};
    // Numbers such as -1 or 3 give null, which LaunchGetFlag answers as false and LaunchSetFlag
    // ignores.
    return flag >= 0 && flag < 3 ? flags[flag] : nullptr;
}
MonoBoolean LaunchHasInstance() {
    return GameLaunch::Instance() != nullptr;
}
MonoBoolean LaunchGetFlag(int32_t flag) {
    return LaunchFlag(flag) && *LaunchFlag(flag);
}
void LaunchSetFlag(int32_t flag, MonoBoolean value) {
    // The conversion to bool turns any nonzero value into true.
    if (bool* target = LaunchFlag(flag)) *target = value;
}
void LaunchDestroyLoading() {
    if (GameLaunch* launch = GameLaunch::Instance()) launch->DestroyLoading();
}
void LaunchShowLoading() {
    if (GameLaunch* launch = GameLaunch::Instance()) launch->ShowLoading();
}
void LaunchSetPercent(float value) {
    if (GameLaunch* launch = GameLaunch::Instance()) launch->SetLoadingPercent(value);
}
void LaunchConnectTips(MonoBoolean isShow) {
    if (GameLaunch* launch = GameLaunch::Instance()) launch->ShowConnectTips(isShow);
}

}  // namespace

void GameLaunchBindings::Register() {
    ScriptDomain::BindApi("GameLaunch", "HasInstance", &LaunchHasInstance);
    ScriptDomain::BindApi("GameLaunch", "GetFlag", &LaunchGetFlag);
    ScriptDomain::BindApi("GameLaunch", "SetFlag", &LaunchSetFlag);
    ScriptDomain::BindApi("GameLaunch", "Destroy", &LaunchDestroyLoading);
    ScriptDomain::BindApi("GameLaunch", "Show", &LaunchShowLoading);
    ScriptDomain::BindApi("GameLaunch", "SetPercent", &LaunchSetPercent);
    ScriptDomain::BindApi("GameLaunch", "ConnectTips", &LaunchConnectTips);
}

}  // namespace brindle
