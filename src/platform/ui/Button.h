#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace brindle {

// Runs its click listeners, in the order they were added, when clicked while
// interactable.
class Button : public Component, public PointerHandler {
public:
    void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }
    // A click from code (or the dev console); the pointer path ends here too.
    void Click();

    unsigned Events() const override { return Event::Click; }
    void OnPointerClick(const PointerEventData&) override { Click(); }

    bool interactable = true;
    UiEvent<> onClick;
};

}  // namespace brindle
