/*
 * Lets script code call the loader: each function converts Mono arguments to C++ ones, forwards to
 * LoadManager and converts the answer back, and Register publishes them by name. Functions that
 * need the loader object fetch it again on each call and test it for null. Path naming and text
 * reading use static members, so they work without one.
 */
#include "assets/LoadManagerBindings.h"

#include <mono/metadata/object.h>

#include <exception>
#include <optional>
#include <string>

#include "assets/LoadManager.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "scripthost/SpriteBindings.h"

namespace brindle {
namespace {

MonoBoolean HasInstance() { return LoadManager::Instance() != nullptr; }

void* GetSprite(MonoString* path, MonoBoolean isReload) {
    LoadManager* loader = LoadManager::Instance();
    if (!loader) return nullptr;
    return SpriteBindings::Share(loader->GetSprite(ScriptText::FromManaged(path), isReload));
}

void DownloadAudio(MonoString* url, MonoObject* callback, int32_t count) {
    LoadManager* loader = LoadManager::Instance();
    if (!loader) return;
    LoadManager::DownloadCallback answer;
    // A null callback leaves answer empty, which the loader accepts, so the download runs without
    // reporting back.
    if (callback) {
        try {
            answer = ScriptCallback(callback, {{ScriptType::String, ScriptType::Bool}, std::nullopt})
                         .Action<std::string, bool>();
        } catch (const std::exception& error) {
            // A callback that cannot be wrapped is logged and no download starts; the exception
            // must not unwind into Mono's frames.
            Log::Error(std::string("LoadManager.DownloadAudio: ") + error.what());
            return;
        }
    }
    loader->DownloadAudio(ScriptText::FromManaged(url), std::move(answer), count);
}

MonoString* GetLocalPath(MonoString* url) {
    return ScriptText::ToManaged(LoadManager::GetLocalPath(ScriptText::FromManaged(url)));
}

MonoString* ReadText(MonoString* path) {
    std::optional<std::string> text = LoadManager::ReadText(ScriptText::FromManaged(path));
    // Null tells the script there is no text, while an empty file still gives an empty string.
    return text ? ScriptText::ToManaged(*text) : nullptr;
}

MonoString* LocalAudioPath() {
    return ScriptText::ToManaged(LoadManager::Instance() ? LoadManager::Instance()->LocalAudioPath : "");
}

}  // namespace

void LoadManagerBindings::Register() {
    ScriptDomain::BindApi("LoadManager", "HasInstance", &HasInstance);
    // The quoted names are separate from the C++ ones, so a function can be renamed here as long
    // as its string stays.
    ScriptDomain::BindApi("LoadManager", "SpriteAt", &GetSprite);
    ScriptDomain::BindApi("LoadManager", "Download", &DownloadAudio);
    ScriptDomain::BindApi("LoadManager", "LocalPath", &GetLocalPath);
    ScriptDomain::BindApi("LoadManager", "CacheDirectory", &LocalAudioPath);
    ScriptDomain::BindApi("LoadManager", "ContentText", &ReadText);
}

}  // namespace brindle
