#include "scripthost/ScriptBindings.h"

#include <mono/metadata/object.h>

#include "platform/log/Log.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

void Bind(const char* name, const void* function) { ScriptDomain::AddInternalCall(name, function); }

void LogInfo(MonoString* text) { Log::Info(ScriptText::FromManaged(text)); }
void LogWarning(MonoString* text) { Log::Warning(ScriptText::FromManaged(text)); }
void LogError(MonoString* text) { Log::Error(ScriptText::FromManaged(text)); }

}  // namespace

void ScriptBindings::Register() {
    Bind("Brindlemoor.Log::Info", reinterpret_cast<const void*>(&LogInfo));
    Bind("Brindlemoor.Log::Warning", reinterpret_cast<const void*>(&LogWarning));
    Bind("Brindlemoor.Log::Error", reinterpret_cast<const void*>(&LogError));
}

}  // namespace brindle
