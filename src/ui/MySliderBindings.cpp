/*
 * Makes MySlider's drag flag readable from script code and publishes its three drag events under
 * script-side names.
 */
#include "ui/MySliderBindings.h"

#include <mono/metadata/object.h>

#include "scripthost/ComponentBindings.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptEvents.h"
#include "ui/MySlider.h"

namespace brindle {
namespace {

MonoBoolean GetDragging(void* node, void* component) {
    auto* slider = ComponentBindings::As<MySlider>(node, component);
    // A slider that cannot be resolved reads as not dragged.
    return slider && slider->IsDrag();
}

}  // namespace

void MySliderBindings::Register() {
    ComponentBindings::RegisterKind<MySlider>("MySlider", false);
    ScriptDomain::BindApi("MySlider", "GetDragging", &GetDragging);
    // Listeners of this event still read GetDragging as false, since the flag turns true only
    // after it.
    ScriptEvents::Add("MySlider.OnDragStartEvent", &MySlider::OnDragStartEvent, "Brindlemoor.Events.UIEvent");
    ScriptEvents::Add("MySlider.OnDragEvent", &MySlider::OnDragEvent, "Brindlemoor.Events.UIEvent");
    ScriptEvents::Add("MySlider.OnDragEndEvent", &MySlider::OnDragEndEvent, "Brindlemoor.Events.UIEvent");
}

}  // namespace brindle
