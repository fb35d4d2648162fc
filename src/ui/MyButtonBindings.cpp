/*
 * Lets script code add listeners to a MyButton and read its two measurements. A single internal
 * call serves all six listener lists: the script passes a number, which picks a row of kLists
 * holding the member function to call and the name used in log messages. The two readers resolve
 * the component and fall back to 0 when there is none.
 */
#include "ui/MyButtonBindings.h"

#include <mono/metadata/object.h>

#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptListener.h"
#include "ui/MyButton.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;
using Add = void (MyButton::*)(MyButton::Listener);

// Pairs an Add method with its script-side name, so both are chosen by the same index.
struct ListenerList {
    const char* call;
    Add add;
};

// As the script API numbers them.
constexpr ListenerList kLists[] = {
    {"MyButton.AddListener", &MyButton::AddListener},         {"MyButton.AddDownListener", &MyButton::AddDownListener},
    {"MyButton.AddUpListener", &MyButton::AddUpListener},     {"MyButton.AddEnterListener", &MyButton::AddEnterListener},
    {"MyButton.AddExitListener", &MyButton::AddExitListener}, {"MyButton.AddOnMoveListener", &MyButton::AddOnMoveListener},
};

void AddPointerListener(void* node, void* component, int32_t which, MonoObject* call) {
    // The number comes from script code and indexes the array directly; 2 picks AddUpListener,
    // while -1 or 6 returns without a log line.
    if (which < 0 || which >= static_cast<int32_t>(std::size(kLists))) return;
    const ListenerList& list = kLists[which];
    auto* button = Bindings::Writable<MyButton>(node, component, list.call);
    if (!button) return;
    // MyButton would drop a missing listener silently, so null is reported here first.
    if (!call) {
        Log::Error(std::string(list.call) + ": the listener is null");
        return;
    }
    // Converting the delegate may throw; the error is logged under the call's name and does not
    // leave this function, and no listener is added.
    try {
        (button->*list.add)(ScriptListener<>{ScriptCallback::ForConverter(call, "Brindlemoor.Events.UIEvent")});
    } catch (const std::exception& error) {
        Log::Error(std::string(list.call) + ": " + error.what());
    }
}

float GetDownTimer(void* node, void* component) {
    auto* button = Bindings::As<MyButton>(node, component);
    return button ? button->DownTimer() : 0;
}

float GetDistance(void* node, void* component) {
    // Distance logs on every read, so a script read adds a log line too.
    auto* button = Bindings::As<MyButton>(node, component);
    return button ? button->Distance() : 0;
}

}  // namespace

void MyButtonBindings::Register() {
    ComponentBindings::RegisterKind<MyButton>("MyButton", true);
    ScriptDomain::BindApi("MyButton", "AddPointerListener", &AddPointerListener);
    ScriptDomain::BindApi("MyButton", "GetDownTimer", &GetDownTimer);
    ScriptDomain::BindApi("MyButton", "GetDistance", &GetDistance);
}

}  // namespace brindle
