/*
 * Lets script code add and remove timers by wrapping the script callback as a C++ function and
 * forwarding to the current TimerManager, which is looked up on each call.
 */
#include "assets/TimerManagerBindings.h"

#include <mono/metadata/object.h>

#include <exception>

#include "assets/TimerManager.h"
#include "platform/log/Log.h"
#include "scripthost/ScriptCallback.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

MonoBoolean TimerHasInstance() {
    return TimerManager::Instance() != nullptr;
}

MonoString* TimerAdd(int32_t total, MonoObject* callback, int32_t interval, MonoBoolean isCanSkip,
                     MonoBoolean milliseconds) {
    TimerManager* timers = TimerManager::Instance();
    if (!timers) {
        return ScriptText::ToManaged("");
    }
    try {
        // The callback takes one int, the time left. If wrapping it throws, the script gets an
        // empty id, the same answer as without a manager.
        auto action = ScriptCallback(callback, {{ScriptType::Int}, std::nullopt}).Action<int>();
        // The flag sets the unit of both total and interval, and also the unit reported to the
        // callback.
        return ScriptText::ToManaged(milliseconds ? timers->AddMillisecond(total, action, interval, isCanSkip)
                                                  : timers->Add(total, action, interval, isCanSkip));
    } catch (const std::exception& error) {
        Log::Error(std::string("TimerManager.Add: ") + error.what());
        return ScriptText::ToManaged("");
    }
}

void TimerRemove(MonoString* id) {
    if (TimerManager* timers = TimerManager::Instance()) timers->Remove(ScriptText::FromManaged(id));
}

}  // namespace

void TimerManagerBindings::Register() {
    ScriptDomain::BindApi("TimerManager", "HasInstance", &TimerHasInstance);
    ScriptDomain::BindApi("TimerManager", "AddTimer", &TimerAdd);
    ScriptDomain::BindApi("TimerManager", "RemoveTimer", &TimerRemove);
}

}  // namespace brindle
