/*
 * Gives script code direct calls to hide or close a panel, each resolving the component first and
 * doing nothing when that fails.
 */
#include "ui/PanelAnimatorBindings.h"

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "ui/PanelAnimator.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

void Hide(void* node, void* component) {
    if (auto* panel = Bindings::Writable<PanelAnimator>(node, component, "PanelAnimator.Hide")) panel->Hide();
}
void Close(void* node, void* component) {
    if (auto* panel = Bindings::Writable<PanelAnimator>(node, component, "PanelAnimator.Close")) panel->Close();
}

}  // namespace

void PanelAnimatorBindings::Register() {
    // Found only: the panel's animation comes with its template.
    ComponentBindings::RegisterKind<PanelAnimator>("PanelAnimator", false);
    // The script-side names end in "Now", unlike the functions they reach; a lookup under "Hide"
    // would not match this entry.
    ScriptDomain::BindApi("PanelAnimator", "HideNow", &Hide);
    ScriptDomain::BindApi("PanelAnimator", "CloseNow", &Close);
}

}  // namespace brindle
