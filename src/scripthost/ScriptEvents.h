#pragma once

#include <mono/metadata/object-forward.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"
#include "scripthost/ScriptListener.h"

namespace brindle {

// The events of components that script code listens to, by name
// ("Button.onClick", "Toggle.onValueChanged"): Brindlemoor.Events'
// UIEventListeners reach them through one set of internal calls. Each event
// converts the script's delegate with a catalogue converter, so a listener is
// exactly one of the catalogue's UI event callback shapes.
class ScriptEvents {
public:
    static void Register();

    // Makes (owner.*event) reachable under name; converter is the catalogue's
    // concrete callback type ("Brindlemoor.Events.UIEvent<Boolean>").
    template <typename Owner, typename... Args>
    static void Add(std::string name, UiEvent<Args...> Owner::*event, std::string converter) {
        auto find = [event](Component& component) -> UiEvent<Args...>* {
            auto* owner = dynamic_cast<Owner*>(&component);
            return owner ? &(owner->*event) : nullptr;
        };
        Entry entry;
        entry.name = std::move(name);
        entry.add = [find, converter](Component& component, MonoObject* delegate) {
            UiEvent<Args...>* target = find(component);
            if (!target) return false;
            target->AddListener(ScriptListener<Args...>{ScriptCallback::ForConverter(delegate, converter)});
            return true;
        };
        entry.remove = [find](Component& component, MonoObject* delegate) {
            UiEvent<Args...>* target = find(component);
            if (!target) return false;
            target->RemoveFirst([delegate](const std::function<void(Args...)>& listener) {
                const auto* script = listener.template target<ScriptListener<Args...>>();
                return script && Same(script->callback.Delegate(), delegate);
            });
            return true;
        };
        entry.clear = [find](Component& component) {
            UiEvent<Args...>* target = find(component);
            if (target) target->RemoveAllListeners();
            return target != nullptr;
        };
        entry.count = [find](Component& component) {
            UiEvent<Args...>* target = find(component);
            return target ? static_cast<int>(target->Count()) : 0;
        };
        AddEntry(std::move(entry));
    }

    struct Entry {
        std::string name;
        std::function<bool(Component&, MonoObject*)> add, remove;
        std::function<bool(Component&)> clear;
        std::function<int(Component&)> count;
    };

private:
    static void AddEntry(Entry entry);
    // Delegate equality as script code sees it (same method, same target).
    static bool Same(MonoObject* held, MonoObject* given);
};

}  // namespace brindle
