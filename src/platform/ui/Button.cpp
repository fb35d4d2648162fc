/*
 * Passes a click on to the listeners only while the button is interactable, active and enabled.
 */
#include "platform/ui/Button.h"

namespace brindle {

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace brindle
