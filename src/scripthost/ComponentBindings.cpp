/*
 * Connects script-side component handles to live components and keeps the table of kinds that
 * script code can name. A handle is a pair of raw addresses, so calls first go through Live, which
 * finds the node in the scene and then the component on that node. Names are resolved against the
 * table from front to back, which makes registration order decide which kind answers. Register
 * fills in the UI kinds and binds the calls; other bindings add their own kinds through
 * RegisterKind.
 */
#include "scripthost/ComponentBindings.h"

#include <mono/metadata/object.h>

#include <algorithm>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

using Kind = ComponentBindings::Kind;

// Newest first; the base type that matches any component comes last.
std::vector<Kind>& Kinds() {
    // Created on first use, so registration does not depend on the order in which static objects
    // are built. The null add pointer is what makes AddComponentOf refuse a plain Component.
    static std::vector<Kind> kinds{{"Component", [](const Component&) { return true; }, nullptr}};
    return kinds;
}

// The result points into the vector, so it holds only until the next AddKind; use it at once and
// do not store it.
const Kind* FindKind(std::string_view name, const char* operation) {
    auto it = std::find_if(Kinds().begin(), Kinds().end(), [name](const Kind& kind) { return kind.name == name; });
    if (it != Kinds().end()) return &*it;
    Log::Error(std::string(operation) + ": no component type named \"" + std::string(name) + "\"");
    return nullptr;
}

// The first match in the node's own component order wins, so asking for "Component" gives the
// node's first component. The name is looked up even when the node is gone, so an unknown one is
// still logged.
void* FindComponent(void* node, MonoString* kindName) {
    SceneNode* live = SceneBindings::Live(node);
    const Kind* kind = FindKind(ScriptText::FromManaged(kindName), "GetComponent");
    if (!live || !kind) return nullptr;
    for (const auto& component : live->Components()) {
        if (kind->matches(*component)) return component.get();
    }
    return nullptr;
}

void* AddComponentOf(void* node, MonoString* kindName) {
    SceneNode* live = SceneBindings::Live(node);
    const Kind* kind = FindKind(ScriptText::FromManaged(kindName), "AddComponent");
    if (!live || !kind) return nullptr;
    if (!kind->add) {
        Log::Error("AddComponent: " + kind->name + " cannot be added by script code");
        return nullptr;
    }
    // The address returned is that of the Component base, the same one Live compares against
    // later.
    return kind->add(*live);
}

// The most specific name of the component, so the script wraps it in its own class.
MonoString* KindName(void* node, void* component) {
    Component* live = ComponentBindings::Live(node, component);
    // A missing component matches nothing and gets an empty name; a live one matches "Component"
    // at the latest.
    auto it = std::find_if(Kinds().begin(), Kinds().end(),
                           [live](const Kind& kind) { return live && kind.matches(*live); });
    return ScriptText::ToManaged(it == Kinds().end() ? "" : it->name);
}

MonoBoolean Alive(void* node, void* component) {
    return ComponentBindings::Live(node, component) != nullptr;
}

MonoBoolean GetEnabled(void* node, void* component) {
    Component* live = ComponentBindings::Live(node, component);
    return live && live->Enabled();
}

void SetEnabled(void* node, void* component, MonoBoolean enabled) {
    if (auto* live = ComponentBindings::Writable<Component>(node, component, "Component.enabled"))
        live->SetEnabled(enabled);
}

}  // namespace

Component* ComponentBindings::Live(void* node, void* component) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || !component) return nullptr;
    const auto& components = live->Components();
    // Compares addresses without reading through the handle, so a component that was already freed
    // is not touched.
    auto it = std::find_if(components.begin(), components.end(),
                           [component](const auto& owned) { return owned.get() == component; });
    return it == components.end() ? nullptr : it->get();
}

// Unlike FindKind, an unknown name just answers false and logs nothing.
bool ComponentBindings::IsKind(const Component& component, std::string_view kind) {
    auto it = std::find_if(Kinds().begin(), Kinds().end(), [kind](const Kind& k) { return k.name == kind; });
    return it != Kinds().end() && it->matches(component);
}

void ComponentBindings::Destroyed(const char* call) {
    Log::Error(std::string(call) + ": the object is destroyed");
}

// Inserting at the front means a repeated name hides the earlier entry from lookups.
void ComponentBindings::AddKind(Kind kind) {
    Kinds().insert(Kinds().begin(), std::move(kind));
}

void ComponentBindings::Register() {
    RegisterKind<Canvas>("Canvas", false);
    RegisterKind<ScrollRect>("ScrollRect", true);
    RegisterKind<Slider>("Slider", false);
    RegisterKind<Button>("Button", true);
    // Must come before Image and Text: registered after them, it would be asked first and could
    // name such a component "Graphic".
    RegisterKind<Graphic>("Graphic", false);
    RegisterKind<Image>("Image", true);
    RegisterKind<Text>("Text", true);
    RegisterKind<RectMask2D>("RectMask2D", true);
    ScriptDomain::BindApi("SceneNode", "FindComponent", &FindComponent);
    ScriptDomain::BindApi("SceneNode", "AddComponentOf", &AddComponentOf);
    ScriptDomain::BindApi("Component", "KindName", &KindName);
    ScriptDomain::BindApi("Component", "Alive", &Alive);
    ScriptDomain::BindApi("Component", "GetEnabled", &GetEnabled);
    ScriptDomain::BindApi("Component", "SetEnabled", &SetEnabled);
}

}  // namespace brindle
