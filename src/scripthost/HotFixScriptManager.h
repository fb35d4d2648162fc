#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/FrameTask.h"
#include "platform/json/Json.h"
#include "scripthost/ScriptValue.h"
#include "scripthost/ScriptWarmUp.h"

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

    // What the host asks of the subsystems beside it, which it cannot name:
    // whether the game-server socket is open (the start gate), whether the
    // scene runs the built-in entry class instead of a downloaded one, why a
    // content file read back is not the one the updater verified (empty when
    // it is), and to fetch such a file again (`done` gets "" once it is whole,
    // else why not). The scene's assembly gives them; until then the socket
    // is closed, the entry class is downloaded, no content is trusted and
    // none is fetched again.
    struct Links {
        using Done = std::function<void(const std::string& error)>;
        std::function<bool()> isConnected;
        std::function<bool()> useMainScript;
        std::function<std::string(const std::string& key, std::span<const std::uint8_t> bytes)> mismatch;
        std::function<void(const std::string& key, Done done)> refetch;
    };
    void Connect(Links links) { links_ = std::move(links); }

    static constexpr const char* MainClass = "HotFix_Project.Main";
    static constexpr const char* AssemblyKey = "HotFixDll/HotFix_Project.dll";
    static constexpr const char* SymbolKey = "HotFixDll/HotFix_Project.pdb";

private:
    HotFixScriptManager();

    bool UseMainScript() const;
    static std::shared_ptr<WebRequest> RequestContentFile(const char* key);
    // The scrambled bytes of a finished read of the assembly, and why they
    // cannot be loaded ("" when they can). `check`: compare them with the
    // manifest. The first reason found is reported; later checks log theirs.
    std::string TakeAssembly(const WebRequest& request, bool check, Stream& dll) const;
    void LoadAssembly();
    // Logs the JSON warm-up's outcome once it has one, and lets its worker go;
    // false while it has none.
    bool ReportWarmUp();
    // Empty when the scrambled bytes are the ones the manifest names, else why not (logged).
    std::string Mismatch(const char* key, const Stream& scrambled) const;

    ScriptDomain& appdomain;
    ScriptAssembly* assembly = nullptr;
    std::string loadError;
    std::optional<Stream> fs;
    std::optional<Stream> p;
    Links links_;
    std::unique_ptr<ScriptWarmUp> warmUp_;
    bool isHotFixLoaded = false;
    bool isMainStart = false;
};

}  // namespace brindle
