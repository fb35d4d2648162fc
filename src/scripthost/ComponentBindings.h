#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/SceneNode.h"

namespace brindle {

class Component;

// The internal calls behind Brindlemoor.Component and the component members
// of SceneNode. Script code names component types by their short class name
// ("Text", "ChildTools"); a handle holds the node and the
// component address and is checked against the live scene on every call.
//
// Binding a component type for script code, the pattern every binding follows:
//  1. C#: `public sealed class Xxx : Component` in script-api/ with an internal
//     (IntPtr node, IntPtr component) constructor; each member calls an extern
//     taking (node, component, ...) first. Component.Wrap finds the class by
//     the name KindName answers, so the class name is the registered name.
//  2. C++: RegisterKind<Xxx>("Xxx", addable) once, in the Register() of the
//     XxxBindings class of Xxx's folder (listed in app/ShellBindings.cpp); every internal call starts with
//     `Xxx* live = ComponentBindings::As<Xxx>(node, component)` and answers a
//     default when it is null (the object is gone).
//  3. Events: a public UiEvent member, registered with ScriptEvents.
class ComponentBindings {
public:
    static void Register();
    // The component at this address when its node is still in the scene; else nullptr.
    static Component* Live(void* node, void* component);
    template <typename T>
    static T* As(void* node, void* component) {
        return dynamic_cast<T*>(Live(node, component));
    }
    // The same for a change: a component that is gone is logged at error
    // level as "call: the object is destroyed".
    template <typename T>
    static T* Writable(void* node, void* component, const char* call) {
        Component* live = Live(node, component);
        if (!live) Destroyed(call);
        return dynamic_cast<T*>(live);
    }
    // Whether the component is of the kind script code names so.
    static bool IsKind(const Component& component, std::string_view kind);

    // Makes a component type known to script code. Kinds registered later are
    // asked first when a component is named, so register a derived type after
    // its base. An addable kind may be added by script code; adding mirrors a
    // UI template: the node gets a rectangle first.
    // A kind that cannot be made (an abstract base) is never addable.
    template <typename T>
    static void RegisterKind(std::string name, bool addable) {
        Component* (*add)(SceneNode&) = nullptr;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            if (addable) add = [](SceneNode& node) -> Component* {
                node.EnsureRect();
                return node.AddComponent<T>();
            };
        }
        AddKind({std::move(name), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, add});
    }

    struct Kind {
        std::string name;
        bool (*matches)(const Component&);
        Component* (*add)(SceneNode&);
    };

private:
    static void AddKind(Kind kind);
    static void Destroyed(const char* call);
};

}  // namespace brindle
