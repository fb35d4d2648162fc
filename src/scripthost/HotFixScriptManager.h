#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"
#include "scripthost/ScriptValue.h"

namespace brindle {

class ScriptAssembly;
class ScriptDomain;
class WebRequest;

// The one door into the downloaded script assembly: loads it, starts its entry
// class HotFix_Project.Main once both the assembly is loaded and the socket is
// open, and forwards the frame loop and server messages to it.
class HotFixScriptManager {
public:
    using Stream = std::vector<std::uint8_t>;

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

    // The unscrambled assembly and symbol bytes, kept until OnDestroy.
    const std::optional<Stream>& AssemblyStream() const { return fs; }
    const std::optional<Stream>& SymbolStream() const { return p; }
    // The loaded script assembly; nullptr before the load and after a failed one.
    ScriptAssembly* Assembly() const { return assembly; }
    // Why the load task loaded no assembly; empty before it ends and after a success.
    const std::string& LoadError() const { return loadError; }

    // What the start gate asks about the game-server socket. By default the
    // connection manager's state; a test without a socket may answer itself.
    void SetConnectionProbe(std::function<bool()> probe) { isConnected = std::move(probe); }

    static constexpr const char* MainClass = "HotFix_Project.Main";
    static constexpr const char* AssemblyKey = "HotFixDll/HotFix_Project.dll";
    static constexpr const char* SymbolKey = "HotFixDll/HotFix_Project.pdb";

private:
    HotFixScriptManager();

    bool UseMainScript() const;
    static std::shared_ptr<WebRequest> RequestContentFile(const char* key);
    void LoadAssembly();
    // Empty when the scrambled bytes are the ones the manifest names, else why not (logged).
    static std::string Mismatch(const std::optional<JsonObject>& manifest, const char* key,
                                const Stream& scrambled);

    ScriptDomain& appdomain;
    ScriptAssembly* assembly = nullptr;
    std::string loadError;
    std::optional<Stream> fs;
    std::optional<Stream> p;
    std::function<bool()> isConnected;
    bool isHotFixLoaded = false;
    bool isMainStart = false;
};

}  // namespace brindle
