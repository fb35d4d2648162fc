#include "scripthost/HotFixScriptManager.h"

#include <exception>
#include <span>

#include "crypto/AESByte.h"
#include "platform/engine/Engine.h"
#include "platform/install/InstallLayout.h"
#include "platform/log/Log.h"
#include "platform/web/WebRequest.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptCatalogue.h"
#include "scripthost/ScriptClassRegistry.h"
#include "scripthost/ScriptDomain.h"

namespace brindle {
namespace {

constexpr const char* kAssemblyName = "HotFix_Project.dll";

// nullptr, logged and with `why` set, when the settings lack the scrambler
// tables: nothing can be unscrambled, so nothing is loaded, but the host
// still reaches loaded.
const AESByte* Scrambler(std::string& why) {
    try {
        return &AESByte::Instance();
    } catch (const std::exception& error) {
        why = std::string("cannot unscramble: ") + error.what();
        Log::Error("script assembly: " + why);
        return nullptr;
    }
}

void LogLoadHint() {
    const std::string project = (InstallLayout::DataDir() / "demo" / "HotFix_Project").string();
    Log::Error("加载热更DLL失败，请确保已经通过VS打开 " + project + " 编译过热更DLL");
}

}  // namespace

HotFixScriptManager& HotFixScriptManager::Instance() {
    static HotFixScriptManager* instance = new HotFixScriptManager();
    return *instance;
}

HotFixScriptManager::HotFixScriptManager() : appdomain(ScriptDomain::Instance()) {}

bool HotFixScriptManager::UseMainScript() const {
    return links_.useMainScript && links_.useMainScript();
}

std::shared_ptr<WebRequest> HotFixScriptManager::RequestContentFile(const char* key) {
    const std::filesystem::path contentDir = Engine::Current().App().persistentDataPath / "HotFix";
    auto request = WebRequest::Get(WebRequest::FileUrl(contentDir / key));
    request->Send();
    return request;
}

std::string HotFixScriptManager::Mismatch(const char* key, const Stream& scrambled) const {
    std::string problem = links_.mismatch ? links_.mismatch(key, std::span<const std::uint8_t>(scrambled))
                                          : std::string("nothing to check ") + key + " against";
    if (!problem.empty()) Log::Error("script assembly check: " + problem);
    return problem;
}

std::string HotFixScriptManager::TakeAssembly(const WebRequest& request, bool check, Stream& dll) const {
    std::string refusal = request.Error();
    if (!refusal.empty()) Log::Error(refusal);
    dll.assign(request.Bytes().begin(), request.Bytes().end());
    std::string mismatch = check ? Mismatch(AssemblyKey, dll) : "";
    return refusal.empty() ? mismatch : refusal;
}

FrameTask HotFixScriptManager::LoadHotFixAssembly() {
    if (UseMainScript()) {
        isHotFixLoaded = true;
        Start();
        co_return;
    }
    std::string noScrambler;
    const AESByte* scrambler = Scrambler(noScrambler);
    Stream dll;
    auto request = RequestContentFile(AssemblyKey);
    co_await *request;
    std::string refusal = TakeAssembly(*request, scrambler != nullptr, dll);
    request.reset();
    // Live bytes damaged or gone since the update: fetched again once, then
    // read once more, so the next start does not meet the same refusal.
    if (!refusal.empty() && scrambler && links_.refetch) {
        Log::Warning(std::string("script assembly: fetching ") + AssemblyKey + " again");
        auto fetched = std::make_shared<std::optional<std::string>>();
        links_.refetch(AssemblyKey, [fetched](const std::string& error) { *fetched = error; });
        while (!*fetched) co_await NextFrame{};
        if (!fetched->value().empty()) {
            refusal += "; fetching it again failed: " + fetched->value();
        } else {
            request = RequestContentFile(AssemblyKey);
            co_await *request;
            refusal = TakeAssembly(*request, true, dll);
            if (!refusal.empty()) refusal = "still refused after fetching it again: " + refusal;
            request.reset();
        }
    }
    if (refusal.empty() && !scrambler) refusal = noScrambler;
    if (scrambler) scrambler->Decrypt(dll);

    request = RequestContentFile(SymbolKey);
    co_await *request;
    if (request->Error().empty()) {
        Stream pdb(request->Bytes().begin(), request->Bytes().end());
        if (scrambler && (pdb.empty() || Mismatch(SymbolKey, pdb).empty())) {
            scrambler->Decrypt(pdb);
            p = std::move(pdb);
        }
    } else {
        Log::Error(request->Error());
    }
    request.reset();

    fs = std::move(dll);
    if (refusal.empty()) {
        LoadAssembly();
    } else {
        loadError = refusal;
        LogLoadHint();
    }
    // Managed code on two threads at once can deadlock in Mono's class set-up
    // (one thread runs a class constructor that waits for a lock the other
    // holds while it waits for that constructor): no script code runs on this
    // thread until the warm-up has ended. The frames go on meanwhile.
    while (warmUp_ && !ReportWarmUp()) co_await NextFrame{};
    InitializeInterpreter();
    isHotFixLoaded = true;
    Start();
}

void HotFixScriptManager::LoadAssembly() {
    const auto* image = reinterpret_cast<const std::byte*>(fs->data());
    std::span<const std::byte> symbols;
    if (p && !p->empty()) {
        symbols = {reinterpret_cast<const std::byte*>(p->data()), p->size()};
    }
    // Script code references the API assembly; it must be in the domain first.
    ScriptAssembly* api = ScriptApiAssembly::Get();
    try {
        assembly = &appdomain.Load(kAssemblyName, {image, fs->size()}, symbols);
    } catch (const std::exception& error) {
        loadError = error.what();
        Log::Error("script assembly: " + loadError);
        LogLoadHint();
    }
    // The API's JSON code is then compiled on a worker (ScriptWarmUp), the only
    // managed code running until it ends.
    if (api && !warmUp_) warmUp_ = std::make_unique<ScriptWarmUp>(*api);
}

void HotFixScriptManager::InitializeInterpreter() {
    appdomain.RecordMainThread();
    ScriptCatalogue::RegisterDelegate();
}

void HotFixScriptManager::Start() {
    if (isHotFixLoaded && !isMainStart && links_.isConnected && links_.isConnected()) {
        isMainStart = true;
        CallMethod(MainClass, "Start");
    }
}

void HotFixScriptManager::OnHotFixLoaded() {
    isHotFixLoaded = true;
    Start();
}

void HotFixScriptManager::Update() {
    if (isMainStart) CallMethod(MainClass, "Update");
}

bool HotFixScriptManager::ReportWarmUp() {
    std::optional<std::string> outcome = warmUp_ ? warmUp_->TakeOutcome() : std::nullopt;
    if (!outcome) return false;
    if (outcome->empty()) {
        Log::Info("script API: JSON code compiled on a worker before its first use");
    } else {
        Log::Warning("script API: the JSON warm-up failed: " + *outcome);
    }
    warmUp_.reset();
    return true;
}

void HotFixScriptManager::FixedUpdate() {
    if (isMainStart) CallMethod(MainClass, "FixedUpdate");
}

void HotFixScriptManager::LateUpdate() {
    if (isMainStart) CallMethod(MainClass, "LateUpdate");
}

void HotFixScriptManager::OnDestroy() {
    if (isMainStart) {
        CallMethod(MainClass, "OnDestroy");
    }
    warmUp_.reset();
    fs.reset();
    p.reset();
}

void HotFixScriptManager::Recieve(const std::string& text) {
    if (isMainStart) {
        CallMethod(MainClass, "HandleReceive", {ScriptValue(text)});
    }
}

void HotFixScriptManager::CallMethod(const std::string& calssName, const std::string& methodName,
                                     const std::vector<ScriptValue>& args) {
    if (UseMainScript()) {
        ScriptClassRegistry::Instance().Invoke(calssName, methodName, args);
    } else if (assembly) {
        assembly->Invoke(calssName, methodName, args);
    }
}

}  // namespace brindle
