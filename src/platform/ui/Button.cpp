#include "platform/ui/Button.h"

namespace brindle {

void Button::AddListener(std::function<void()> listener) {
    if (listener) onClick.push_back(std::move(listener));
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // A listener may add listeners; those run from the next click on.
    auto listeners = onClick;
    for (auto& listener : listeners) listener();
}

}  // namespace brindle
