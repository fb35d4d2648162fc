/*
 * Gives scripts access to the scene's ScreenShot component through internal calls bound by
 * Register. The calls that need the component look it up anew each time through
 * ScreenShot::Instance(), so no pointer is kept here between calls. Exceptions thrown while a shot
 * is being started or a photo path is being built are caught and logged, and so do not unwind into
 * the managed caller.
 */
#include "ui/ScreenShotBindings.h"

#include <mono/metadata/object.h>

#include <array>
#include <exception>

#include "platform/log/Log.h"
#include "platform/render/Texture2D.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "scripthost/SpriteBindings.h"
#include "ui/ScreenShot.h"

namespace brindle {
namespace {

MonoBoolean HasInstance() {
    return ScreenShot::Instance() != nullptr;
}

// The shot request's rectangle: only its height counts.
UiRect Band(float height) {
    return {0, 0, 0, height};
}

// With no ScreenShot in the scene this returns at once and the script's callback is not invoked. A
// null path leaves `where` empty, the same as StartShot's own default.
void Shot(float height, MonoObject* callback, MonoString* path) {
    ScreenShot* shot = ScreenShot::Instance();
    if (!shot) return;
    try {
        auto reply = ScriptCallback::ForConverter(callback, "Brindlemoor.Events.UIEvent<String>");
        std::optional<std::string> where;
        if (path) where = ScriptText::FromManaged(path);
        // `reply` is captured by value because the callback comes in a later frame, long after
        // this call has returned.
        shot->StartShot(Band(height), [reply](const std::string& saved) {
            const std::array<ScriptValue, 1> args{ScriptValue(saved)};
            reply.Invoke(args);
        }, where);
    } catch (const std::exception& error) {
        Log::Error(std::string("ScreenShot.StartShot: ") + error.what());
    }
}

void ShotTexture(float height, MonoObject* callback) {
    ScreenShot* shot = ScreenShot::Instance();
    if (!shot) return;
    try {
        auto reply = ScriptCallback::ForConverter(callback, "Brindlemoor.Events.UIEvent<Texture2D>");
        shot->StartShotTexture(Band(height), [reply](std::shared_ptr<Texture2D> texture) {
            // The texture becomes a script object only here, when the finished image is handed
            // over.
            const std::array<ScriptValue, 1> args{SpriteBindings::ToScript(std::move(texture))};
            reply.Invoke(args);
        });
    } catch (const std::exception& error) {
        Log::Error(std::string("ScreenShot.StartShotTexture: ") + error.what());
    }
}

// Works without a ScreenShot in the scene, since GetPhotoPath is static. ".jpg" is accepted, while
// "a/b" and "..jpg" are refused; on a refusal or an exception the script gets an empty string.
MonoString* PhotoPath(MonoString* extension) {
    const std::string text = ScriptText::FromManaged(extension);
    // Downloaded code names only the file's extension, never another directory.
    if (text.find('/') != std::string::npos || text.find("..") != std::string::npos) {
        Log::Error("ScreenShot.GetPhotoPath: the extension must not name a directory: " + text);
        return ScriptText::ToManaged("");
    }
    try {
        return ScriptText::ToManaged(ScreenShot::GetPhotoPath(text));
    } catch (const std::exception& error) {
        Log::Error(std::string("ScreenShot.GetPhotoPath: ") + error.what());
        return ScriptText::ToManaged("");
    }
}

MonoBoolean Save() {
    ScreenShot* shot = ScreenShot::Instance();
    // The null test comes first, so a missing component answers false, just as a save that reports
    // false does.
    return shot && shot->SaveCurrentScreenShot();
}

void ClearShot() {
    if (ScreenShot* shot = ScreenShot::Instance()) shot->Clear();
}

}  // namespace

void ScreenShotBindings::Register() {
    ScriptDomain::BindApi("ScreenShot", "HasInstance", &HasInstance);
    ScriptDomain::BindApi("ScreenShot", "Shot", &Shot);
    ScriptDomain::BindApi("ScreenShot", "ShotTexture", &ShotTexture);
    ScriptDomain::BindApi("ScreenShot", "PhotoPath", &PhotoPath);
    ScriptDomain::BindApi("ScreenShot", "Save", &Save);
    ScriptDomain::BindApi("ScreenShot", "ClearShot", &ClearShot);
}

}  // namespace brindle
