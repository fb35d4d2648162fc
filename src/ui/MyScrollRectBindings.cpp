/*
 * Exposes the drag state, the outer area and both drag events of MyScrollRect to script code.
 * Register ties the script-side names to these functions and to the event members.
 */
#include "ui/MyScrollRectBindings.h"

#include <mono/metadata/object.h>

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptEvents.h"
#include "ui/MyScrollRect.h"

namespace brindle {
namespace {

using Bindings = ComponentBindings;

MonoBoolean GetDragging(void* node, void* component) {
    auto* scroll = Bindings::As<MyScrollRect>(node, component);
    // A component that cannot be resolved reads as not dragging.
    return scroll && scroll->IsDraging();
}

void SetParent(void* node, void* component, void* outerNode, void* outer) {
    auto* scroll = Bindings::Writable<MyScrollRect>(node, component, "MyScrollRect.SetParentScrollRect");
    if (!scroll) return;
    // A null outer component is a valid request and skips the lookup.
    auto* target = outer ? Bindings::Writable<MyScrollRect>(outerNode, outer, "MyScrollRect.SetParentScrollRect") : nullptr;
    // Null clears the link, but an outer area that was given and not resolved leaves the present
    // link as it was.
    if (!outer || target) scroll->SetParentScrollRect(target);
}

}  // namespace

void MyScrollRectBindings::Register() {
    ComponentBindings::RegisterKind<MyScrollRect>("MyScrollRect", false);
    ScriptDomain::BindApi("MyScrollRect", "GetDragging", &GetDragging);
    ScriptDomain::BindApi("MyScrollRect", "SetParent", &SetParent);
    ScriptEvents::Add("MyScrollRect.OnDragBeginEvent", &MyScrollRect::OnDragBeginEvent, "Brindlemoor.Events.UIEvent");
    ScriptEvents::Add("MyScrollRect.OnDragEndEvent", &MyScrollRect::OnDragEndEvent, "Brindlemoor.Events.UIEvent");
}

}  // namespace brindle
