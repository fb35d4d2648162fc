/*
 * Gives script code the host's log, encryption, preferences and encrypted file streams, and starts
 * the registration of the other binding groups. Managed strings and arrays are converted on the
 * way in and results on the way out. Streams are handed to script code as raw addresses that it
 * passes back on each call. The encryption and stream calls that catch exceptions log them and
 * answer a failure value instead.
 */
#include "scripthost/ScriptBindings.h"

#include <mono/metadata/object.h>

#include <exception>
#include <memory>

#include "crypto/AES256.h"
#include "crypto/AESStream.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "scripthost/ColliderBindings.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/FrameBindings.h"
#include "scripthost/ScriptEvents.h"
#include "scripthost/ScriptListBindings.h"
#include "scripthost/SelectableBindings.h"
#include "scripthost/ScriptText.h"
#include "scripthost/SpriteBindings.h"
#include "scripthost/TransformBindings.h"
#include "scripthost/TweenBindings.h"
#include "scripthost/UiComponentBindings.h"

namespace brindle {
namespace {

constexpr auto* Text = &ScriptText::FromManaged;
constexpr auto* Managed = &ScriptText::ToManaged;

void LogInfo(MonoString* text) {
    Log::Info(Text(text));
}
void LogWarning(MonoString* text) {
    Log::Warning(Text(text));
}
void LogError(MonoString* text) {
    Log::Error(Text(text));
}

MonoString* Encrypt(MonoString* text) {
    try {
        // On an exception the script gets an empty string, and the reason appears only in the log.
        return Managed(AES256::Instance().Encrypt(std::string_view(Text(text))));
    } catch (const std::exception& error) {
        Log::Error(std::string("AES256.Encrypt: ") + error.what());
        return Managed("");
    }
}

PrefsStore& Prefs() {
    // Asked anew on each call, so the store is that of the engine current at that moment. An
    // engine has to exist by then.
    return Engine::Current().Prefs();
}
MonoString* PrefsGetString(MonoString* key, MonoString* fallback) {
    return Managed(Prefs().GetString(Text(key), Text(fallback)));
}
int32_t PrefsGetInt(MonoString* key, int32_t fallback) {
    return Prefs().GetInt(Text(key), fallback);
}
float PrefsGetFloat(MonoString* key, float fallback) {
    return Prefs().GetFloat(Text(key), fallback);
}
void PrefsSetString(MonoString* key, MonoString* value) {
    // Neither the setters nor PrefsDeleteKey call Save here; script code asks for that separately
    // through PrefsSave.
    Prefs().SetString(Text(key), Text(value));
}
void PrefsSetInt(MonoString* key, int32_t value) {
    Prefs().SetInt(Text(key), value);
}
void PrefsSetFloat(MonoString* key, float value) {
    Prefs().SetFloat(Text(key), value);
}
MonoBoolean PrefsHasKey(MonoString* key) {
    return Prefs().HasKey(Text(key));
}
void PrefsDeleteKey(MonoString* key) {
    Prefs().DeleteKey(Text(key));
}
void PrefsSave() {
    Prefs().Save();
}

// A view straight into the managed array, without a copy, so StreamRead's results land in the
// script's own buffer. It must not be kept after the call. A null array gives an empty span.
std::span<std::uint8_t> Bytes(MonoArray* bytes) {
    if (!bytes) return {};
    return {reinterpret_cast<std::uint8_t*>(mono_array_addr_with_size(bytes, 1, 0)),
            mono_array_length(bytes)};
}
// The script owns the stream from here on and has to give the address back to StreamRelease once.
// Null means the mode was out of range, which is not logged, or the opening failed, which is.
void* StreamOpen(MonoString* path, int32_t mode) {
    // System.IO.FileMode counts from 1 (CreateNew), ours from 0.
    if (mode < 1 || mode > 6) return nullptr;
    try {
        // Managed mode 3, Open, is passed on as 2, and the accepted range 1 to 6 becomes 0 to 5.
        return new AESStream(Text(path), static_cast<FileMode>(mode - 1));
    } catch (const std::exception& error) {
        Log::Error(std::string("AESStream: ") + error.what());
        return nullptr;
    }
}
int64_t StreamLength(void* stream) {
    try {
        return static_cast<AESStream*>(stream)->Length();
    } catch (const std::exception& error) {
        Log::Error(std::string("AESStream.Length: ") + error.what());
        // -1 sets a failure apart from the valid length 0 of an empty stream.
        return -1;
    }
}
int32_t StreamRead(void* stream, MonoArray* bytes, int32_t offset, int32_t count) {
    try {
        // Offset and count go on unchecked together with the span, which carries the array's real
        // length. An exception becomes -1, which cannot be mistaken for a count of bytes.
        return static_cast<AESStream*>(stream)->Read(Bytes(bytes), offset, count);
    } catch (const std::exception& error) {
        Log::Error(std::string("AESStream.Read: ") + error.what());
        return -1;
    }
}
MonoBoolean StreamWrite(void* stream, MonoArray* bytes, int32_t offset, int32_t count) {
    try {
        static_cast<AESStream*>(stream)->Write(Bytes(bytes), offset, count);
        // Write has no result of its own, so returning without an exception is what counts as
        // success.
        return true;
    } catch (const std::exception& error) {
        Log::Error(std::string("AESStream.Write: ") + error.what());
        return false;
    }
}
void StreamRelease(void* stream) {
    // Ends the ownership that StreamOpen handed out; the address must not be used in any stream
    // call afterwards. Null is harmless, as delete ignores it.
    delete static_cast<AESStream*>(stream);
}

}  // namespace

// Instance is called for its effect, not its result: it has to come before the first binding, so
// that the tables exist when the groups below add to them.
void ScriptBindings::Register() {
    // Mono keeps internal calls in tables made when it starts.
    ScriptDomain::Instance();
    RegisterServices();
    SceneBindings::Register();
    TransformBindings::Register();
    ComponentBindings::Register();
    ScriptEvents::Register();
    UiComponentBindings::Register();
    SelectableBindings::Register();
    FrameBindings::Register();
    SpriteBindings::Register();
    TweenBindings::Register();
    ScriptListBindings::Register();
    ColliderBindings::Register();
}

// The first text is the managed class and the second its extern member. Both must match the script
// API's declarations exactly, and some differ from the C++ names, such as EncryptText and
// GetLength.
void ScriptBindings::RegisterServices() {
    ScriptDomain::BindApi("Log", "Info", &LogInfo);
    ScriptDomain::BindApi("Log", "Warning", &LogWarning);
    ScriptDomain::BindApi("Log", "Error", &LogError);
    ScriptDomain::BindApi("AES256", "EncryptText", &Encrypt);
    ScriptDomain::BindApi("PrefsStore", "GetString", &PrefsGetString);
    ScriptDomain::BindApi("PrefsStore", "GetInt", &PrefsGetInt);
    ScriptDomain::BindApi("PrefsStore", "GetFloat", &PrefsGetFloat);
    ScriptDomain::BindApi("PrefsStore", "SetString", &PrefsSetString);
    ScriptDomain::BindApi("PrefsStore", "SetInt", &PrefsSetInt);
    ScriptDomain::BindApi("PrefsStore", "SetFloat", &PrefsSetFloat);
    ScriptDomain::BindApi("PrefsStore", "HasKey", &PrefsHasKey);
    ScriptDomain::BindApi("PrefsStore", "DeleteKey", &PrefsDeleteKey);
    ScriptDomain::BindApi("PrefsStore", "Save", &PrefsSave);
    ScriptDomain::BindApi("AESStream", "Open", &StreamOpen);
    ScriptDomain::BindApi("AESStream", "GetLength", &StreamLength);
    ScriptDomain::BindApi("AESStream", "ReadBytes", &StreamRead);
    ScriptDomain::BindApi("AESStream", "WriteBytes", &StreamWrite);
    ScriptDomain::BindApi("AESStream", "Release", &StreamRelease);
}

}  // namespace brindle
