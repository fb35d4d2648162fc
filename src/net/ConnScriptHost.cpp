/*
 * Binds the connection's three script hooks to the HotFixScriptManager singleton, which each
 * lambda looks up when called, not when the host is built.
 */
#include "net/ConnScriptHost.h"

#include "scripthost/HotFixScriptManager.h"

namespace brindle {

ConnScriptHost ConnScriptHost::Default() {
    return {
        [] { return HotFixScriptManager::Instance().IsMainStart(); },
        [](const std::string& className, const std::string& methodName) {
            HotFixScriptManager::Instance().CallMethod(className, methodName);
        },
        [](const std::string& text) { HotFixScriptManager::Instance().Recieve(text); },
    };
}

}  // namespace brindle
