/*
 * Lets script code use ChildTools by name and look up a descendant by its path; the lookup returns
 * the node pointer, or null when either the component or the child is not found.
 */
#include "ui/ChildToolsBindings.h"

#include <mono/metadata/object.h>

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"
#include "ui/ChildTools.h"

namespace brindle {
namespace {

void* GetChildNode(void* node, void* tools, MonoString* goName) {
    auto* index = ComponentBindings::As<ChildTools>(node, tools);
    return index ? index->GetChild(ScriptText::FromManaged(goName)) : nullptr;
}

}  // namespace

void ChildToolsBindings::Register() {
    ComponentBindings::RegisterKind<ChildTools>("ChildTools", true);
    ScriptDomain::BindApi("ChildTools", "GetChildNode", &GetChildNode);
}

}  // namespace brindle
