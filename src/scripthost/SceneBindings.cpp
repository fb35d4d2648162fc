#include "scripthost/SceneBindings.h"

#include <mono/metadata/object.h>

#include "platform/engine/Engine.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptRoutine.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

constexpr auto* Text = &ScriptText::FromManaged;

void* FindNode(MonoString* name) {
    return Engine::HasCurrent() ? Engine::Current().Find(Text(name)) : nullptr;
}
void* FindChildNode(void* node, MonoString* path) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->FindChild(Text(path)) : nullptr;
}
MonoBoolean Alive(void* node) {
    return SceneBindings::Live(node) != nullptr;
}
MonoString* GetName(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return ScriptText::ToManaged(live ? live->Name() : "");
}
void SetName(void* node, MonoString* name) {
    if (SceneNode* live = SceneBindings::Live(node)) live->SetName(Text(name));
}
MonoBoolean ActiveSelf(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live && live->ActiveSelf();
}
MonoBoolean ActiveInHierarchy(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live && live->ActiveInHierarchy();
}
void SetActive(void* node, MonoBoolean active) {
    if (SceneNode* live = SceneBindings::Live(node)) live->SetActive(active);
}
int32_t ChildCount(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? static_cast<int32_t>(live->ChildCount()) : 0;
}
void* ChildNode(void* node, int32_t index) {
    SceneNode* live = SceneBindings::Live(node);
    if (!live || index < 0 || static_cast<size_t>(index) >= live->ChildCount()) return nullptr;
    return live->Child(static_cast<size_t>(index));
}
void* ParentNode(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->Parent() : nullptr;
}
Vec3 GetPosition(void* node) {
    SceneNode* live = SceneBindings::Live(node);
    return live ? live->GetTransform().position : Vec3{};
}
void SetPosition(void* node, Vec3 position) {
    if (SceneNode* live = SceneBindings::Live(node)) live->GetTransform().position = position;
}
void StartRoutine(void* node, MonoObject* routine) {
    if (SceneNode* live = SceneBindings::Live(node)) ScriptRoutine::Start(*live, routine);
}

}  // namespace

SceneNode* SceneBindings::Live(void* node) {
    if (!node || !Engine::HasCurrent() || !Engine::Current().IsLiveNode(node)) return nullptr;
    return static_cast<SceneNode*>(node);
}

void SceneBindings::Register() {
    ScriptDomain::BindApi("SceneNode", "FindNode", &FindNode);
    ScriptDomain::BindApi("SceneNode", "FindChildNode", &FindChildNode);
    ScriptDomain::BindApi("SceneNode", "Alive", &Alive);
    ScriptDomain::BindApi("SceneNode", "GetName", &GetName);
    ScriptDomain::BindApi("SceneNode", "SetName", &SetName);
    ScriptDomain::BindApi("SceneNode", "ActiveSelf", &ActiveSelf);
    ScriptDomain::BindApi("SceneNode", "ActiveInHierarchy", &ActiveInHierarchy);
    ScriptDomain::BindApi("SceneNode", "SetActiveNode", &SetActive);
    ScriptDomain::BindApi("SceneNode", "ChildCount", &ChildCount);
    ScriptDomain::BindApi("SceneNode", "ChildNode", &ChildNode);
    ScriptDomain::BindApi("SceneNode", "ParentNode", &ParentNode);
    ScriptDomain::BindApi("SceneNode", "GetPosition", &GetPosition);
    ScriptDomain::BindApi("SceneNode", "SetPosition", &SetPosition);
    ScriptDomain::BindApi("SceneNode", "StartRoutine", &StartRoutine);
}

}  // namespace brindle
