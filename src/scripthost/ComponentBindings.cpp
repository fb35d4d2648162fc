#include "scripthost/ComponentBindings.h"

#include <mono/metadata/object.h>

#include <algorithm>
#include <string_view>

#include "platform/engine/SceneNode.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scripthost/SceneBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "ui/ChildTools.h"

namespace brindle {
namespace {

// A component type script code may ask for by name. Script code adds only the
// types it has a class for; adding mirrors a UI template: a rectangle first.
struct Kind {
    std::string_view name;
    bool (*matches)(const Component&);
    Component* (*add)(SceneNode&);
};

template <typename T>
bool Is(const Component& component) {
    return dynamic_cast<const T*>(&component) != nullptr;
}

bool Any(const Component&) {
    return true;
}

template <typename T>
Component* Add(SceneNode& node) {
    node.EnsureRect();
    return node.AddComponent<T>();
}

// The concrete types a template can carry, then the base that matches any.
constexpr Kind kKinds[] = {
    {"ChildTools", &Is<ChildTools>, &Add<ChildTools>},
    {"Text", &Is<Text>, nullptr},
    {"Image", &Is<Image>, nullptr},
    {"Button", &Is<Button>, nullptr},
    {"Slider", &Is<Slider>, nullptr},
    {"ScrollRect", &Is<ScrollRect>, nullptr},
    {"Canvas", &Is<Canvas>, nullptr},
    {"Component", &Any, nullptr},
};

const Kind* FindKind(std::string_view name, const char* operation) {
    auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                           [name](const Kind& kind) { return kind.name == name; });
    if (it != std::end(kKinds)) return &*it;
    Log::Error(std::string(operation) + ": no component type named \"" + std::string(name) + "\"");
    return nullptr;
}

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
        Log::Error("AddComponent: " + std::string(kind->name) + " cannot be added by script code");
        return nullptr;
    }
    return kind->add(*live);
}

// The most specific name of the component, so the script wraps it in its own class.
MonoString* KindName(void* node, void* component) {
    Component* live = ComponentBindings::Live(node, component);
    auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                           [live](const Kind& kind) { return live && kind.matches(*live); });
    return ScriptText::ToManaged(it == std::end(kKinds) ? "" : it->name);
}

MonoBoolean Alive(void* node, void* component) {
    return ComponentBindings::Live(node, component) != nullptr;
}

void* GetChildNode(void* node, void* tools, MonoString* goName) {
    auto* index = dynamic_cast<ChildTools*>(ComponentBindings::Live(node, tools));
    return index ? index->GetChild(ScriptText::FromManaged(goName)) : nullptr;
}

}  // namespace

Component* ComponentBindings::Live(void* node, void* component) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || !component) return nullptr;
    const auto& components = live->Components();
    auto it = std::find_if(components.begin(), components.end(),
                           [component](const auto& owned) { return owned.get() == component; });
    return it == components.end() ? nullptr : it->get();
}

void ComponentBindings::Register() {
    ScriptDomain::BindApi("SceneNode", "FindComponent", &FindComponent);
    ScriptDomain::BindApi("SceneNode", "AddComponentOf", &AddComponentOf);
    ScriptDomain::BindApi("Component", "KindName", &KindName);
    ScriptDomain::BindApi("Component", "Alive", &Alive);
    ScriptDomain::BindApi("ChildTools", "GetChildNode", &GetChildNode);
}

}  // namespace brindle
