/*
 * Connects the script side's event slots to native component events by name. Register binds four
 * internal calls, and each of them looks up an entry in one shared list, resolves the live
 * component and runs the entry's stored function on it. The entries come from ScriptEvents::Add,
 * so an event can be reached only after it has been added there. Same supports removal by asking
 * managed code whether two delegates are equal.
 */
#include "scripthost/ScriptEvents.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "platform/log/Log.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptApiAssembly.h"
#include "scripthost/ScriptAssembly.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// A function-local static is built on first use, so entries can be added from any initialisation
// order.
std::vector<ScriptEvents::Entry>& Entries() {
    static std::vector<ScriptEvents::Entry> entries;
    return entries;
}

// The event's entry and its live component, or nullptr with an error line
// naming the call ("Button.onClick.AddListener") when either is missing.
const ScriptEvents::Entry* Find(void* node, void* component, const std::string& name, const char* verb,
                                Component*& live) {
    const std::string call = name + "." + verb;
    auto it = std::find_if(Entries().begin(), Entries().end(),
                           [&name](const ScriptEvents::Entry& entry) { return entry.name == name; });
    if (it == Entries().end()) {
        Log::Error(call + ": no such event");
        return nullptr;
    }
    // The component is resolved last, so an unknown name is reported as such even when the object
    // is also gone.
    live = ComponentBindings::Live(node, component);
    if (!live) {
        Log::Error(call + ": the object is destroyed");
        return nullptr;
    }
    // Points into the Entries vector, so it holds only until another entry is added.
    return &*it;
}

void AddListener(void* node, void* component, MonoString* name, MonoObject* delegate) {
    const std::string event = ScriptText::FromManaged(name);
    Component* live = nullptr;
    const ScriptEvents::Entry* entry = Find(node, component, event, "AddListener", live);
    if (!entry) return;
    if (!delegate) {
        Log::Error(event + ".AddListener: the listener is null");
        return;
    }
    // The entry's function converts the delegate to the event's callback type, which can throw.
    // This is called from managed code, which a C++ exception must not enter, so the failure
    // becomes a log line and no listener is added.
    try {
        entry->add(*live, delegate);
    } catch (const std::exception& error) {
        Log::Error(event + ".AddListener: " + error.what());
    }
}

void RemoveListener(void* node, void* component, MonoString* name, MonoObject* delegate) {
    const std::string event = ScriptText::FromManaged(name);
    Component* live = nullptr;
    const ScriptEvents::Entry* entry = Find(node, component, event, "RemoveListener", live);
    if (!entry) return;
    if (!delegate) {
        Log::Error(event + ".RemoveListener: the listener is null");
        return;
    }
    entry->remove(*live, delegate);
}

void RemoveAllListeners(void* node, void* component, MonoString* name) {
    Component* live = nullptr;
    if (const auto* entry = Find(node, component, ScriptText::FromManaged(name), "RemoveAllListeners", live))
        entry->clear(*live);
}

int32_t ListenerCount(void* node, void* component, MonoString* name) {
    Component* live = ComponentBindings::Live(node, component);
    const std::string event = ScriptText::FromManaged(name);
    auto it = std::find_if(Entries().begin(), Entries().end(),
                           [&event](const ScriptEvents::Entry& entry) { return entry.name == event; });
    // Unlike the other calls, this one logs nothing: a destroyed object or an unknown event simply
    // counts as 0 listeners.
    return live && it != Entries().end() ? it->count(*live) : 0;
}

}  // namespace

void ScriptEvents::AddEntry(Entry entry) {
    Entries().push_back(std::move(entry));
}

bool ScriptEvents::Same(MonoObject* held, MonoObject* given) {
    ScriptAssembly* api = ScriptApiAssembly::Get();
    const ScriptMethod* same = api ? api->FindMethod("Brindlemoor.Events.UIEventSlot", "Same", 2) : nullptr;
    // Without the managed helper only the very same object matches, so a second delegate made for
    // the same method and target would count as different.
    if (!same) return held == given;
    const std::array<ScriptValue, 2> args{ScriptValue(ScriptHandle(held)), ScriptValue(ScriptHandle(given))};
    const std::optional<ScriptValue> result = same->Invoke(nullptr, args);
    // get_if gives nullptr when the result holds something other than a bool, so a missing or
    // unexpected answer counts as not equal.
    const bool* equal = result ? std::get_if<bool>(&*result) : nullptr;
    return equal && *equal;
}

void ScriptEvents::Register() {
    ScriptDomain::BindApi("Events.UIEventSlot", "AddListener", &AddListener);
    ScriptDomain::BindApi("Events.UIEventSlot", "RemoveListener", &RemoveListener);
    ScriptDomain::BindApi("Events.UIEventSlot", "RemoveAllListeners", &RemoveAllListeners);
    ScriptDomain::BindApi("Events.UIEventSlot", "ListenerCount", &ListenerCount);
}

}  // namespace brindle
