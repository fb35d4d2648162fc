/*
 * Lets scripts drive the connection through plain functions that Register binds by name. Each
 * function looks up the current ConnManager again on every call, so no pointer to it is kept here.
 * Text is converted on the way in and out, and script delegates are wrapped as C++ functions
 * before the manager gets them. HTTP calls are started as tasks on the manager's node, and their
 * answers go back to the script as JSON text.
 */
#include "app/ConnManagerBindings.h"

#include <mono/metadata/object.h>

#include <exception>
#include <optional>

#include "net/ConnManager.h"
#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

constexpr auto* Text = &ScriptText::FromManaged;
constexpr auto* Managed = &ScriptText::ToManaged;

// The script's callback, or none for null or a bad delegate (logged).
std::optional<ScriptCallback> Callback(MonoObject* delegate, ScriptCallbackShape shape,
                                       const char* operation) {
    if (!delegate) return std::nullopt;
    try {
        // Construction can throw on a delegate that does not fit the shape. It is caught here
        // because a C++ exception must not unwind through the Mono frames that made the call.
        return ScriptCallback(delegate, std::move(shape));
    } catch (const std::exception& error) {
        Log::Error(std::string(operation) + ": " + error.what());
        return std::nullopt;
    }
}

MonoBoolean ConnHasInstance() {
    return ConnManager::Instance() != nullptr;
}
MonoString* ConnGetAddress() {
    // Without a connection the script gets an empty string, not null.
    return Managed(ConnManager::Instance() ? ConnManager::Instance()->address : "");
}
void ConnSetAddress(MonoString* address) {
    if (ConnManager* conn = ConnManager::Instance()) conn->address = Text(address);
}
void ConnSend(MonoString* text, MonoBoolean immediate) {
    ConnManager* conn = ConnManager::Instance();
    if (!conn) return;
    immediate ? conn->SendImmediate(Text(text)) : conn->Send(Text(text));
}
MonoBoolean ConnConnected() {
    return ConnManager::Instance() && ConnManager::Instance()->IsConnected();
}
void ConnSyncData(MonoObject* callback) {
    ConnManager* conn = ConnManager::Instance();
    if (!conn) return;
    auto action = Callback(callback, {{}, std::nullopt}, "ConnManager.SetSyncDataCallback");
    // Null or a refused delegate still reaches the manager, as an empty function.
    conn->SetSyncDataCallback(action ? action->Action<>() : std::function<void()>());
}
void ConnEnterMain() {
    if (ConnManager* conn = ConnManager::Instance()) conn->WillEnterMain();
}
void ConnRelogined() {
    if (ConnManager* conn = ConnManager::Instance()) conn->OnRelogined();
}
void ConnClose() {
    if (ConnManager* conn = ConnManager::Instance()) conn->CloseAsync();
}

// Scripts pass these as bare integers, so renumbering them changes which request an existing call
// starts.
enum class HttpKind { Get = 0, Post = 1, PostForm = 2 };

void ConnRequest(int32_t kind, MonoString* url, MonoString* data, MonoObject* callback, int32_t count,
              MonoString* msg) {
    ConnManager* conn = ConnManager::Instance();
    if (!conn) return;
    std::optional<JsonValue> body;
    try {
        // Null data leaves the body absent, while the text "null" gives a body holding JSON null.
        // Text that does not parse ends the call before any request starts, and the callback is
        // not run. This holds for Get too, though it sends no body.
        if (data) body = Json::Parse(Text(data));
    } catch (const std::exception& error) {
        Log::Error(std::string("ConnManager.Http: the request data is not JSON: ") + error.what());
        return;
    }
    auto answer = Callback(callback, {{ScriptType::String}, std::nullopt}, "ConnManager.Http");
    ConnManager::JsonCallback onAnswer;
    if (answer) {
        // The lambda owns its action because the local answer is gone once this function returns.
        // The value is serialised again, so a JSON string reaches the script with its quotes.
        onAnswer = [action = answer->Action<std::string>()](JsonValue value) {
            action(Json::Serialize(value));
        };
    }
    // A kind outside 0 to 2 matches no case: no request starts and the callback is not run.
    switch (static_cast<HttpKind>(kind)) {
        case HttpKind::Get:
            conn->Node().StartTask(conn->HttpGet(Text(url), onAnswer, count, Text(msg)));
            break;
        case HttpKind::Post:
            conn->Node().StartTask(
                conn->HttpPost(Text(url), body, onAnswer, count, Text(msg)));
            break;
        case HttpKind::PostForm:
            conn->Node().StartTask(
                conn->HttpPostForm(Text(url), body, onAnswer, count, Text(msg)));
            break;
    }
}

}  // namespace

void ConnManagerBindings::Register() {
    // The script's declarations must match these names and the parameters of the bound functions,
    // so change both sides together.
    ScriptDomain::BindApi("ConnManager", "HasInstance", &ConnHasInstance);
    ScriptDomain::BindApi("ConnManager", "GetAddress", &ConnGetAddress);
    ScriptDomain::BindApi("ConnManager", "SetAddress", &ConnSetAddress);
    ScriptDomain::BindApi("ConnManager", "SendText", &ConnSend);
    ScriptDomain::BindApi("ConnManager", "Connected", &ConnConnected);
    ScriptDomain::BindApi("ConnManager", "SyncDataCallback", &ConnSyncData);
    ScriptDomain::BindApi("ConnManager", "EnterMain", &ConnEnterMain);
    ScriptDomain::BindApi("ConnManager", "Relogined", &ConnRelogined);
    ScriptDomain::BindApi("ConnManager", "Close", &ConnClose);
    ScriptDomain::BindApi("ConnManager", "Http", &ConnRequest);
}

}  // namespace brindle
