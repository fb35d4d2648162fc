#pragma once

#include <string>
#include <vector>

#include "platform/engine/FrameTask.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

// The one door into the downloaded script assembly: loads it, starts its entry
// class HotFix_Project.Main once both the assembly is loaded and the socket is
// open, and forwards the frame loop and server messages to it.
class HotFixScriptManager {
public:
    static HotFixScriptManager& Instance();

    bool IsMainStart() const { return isMainStart; }
    bool IsHotFixLoaded() const { return isHotFixLoaded; }

    FrameTask LoadHotFixAssembly();
    void InitializeInterpreter();
    void Start();
    void OnHotFixLoaded();
    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnDestroy();
    void Recieve(const std::string& text);
    void CallMethod(const std::string& calssName, const std::string& methodName,
                    const std::vector<ScriptValue>& args = {});

private:
    HotFixScriptManager();

    bool isHotFixLoaded = false;
    bool isMainStart = false;
};

}  // namespace brindle
