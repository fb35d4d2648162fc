#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace brindle {

// Runs its click listeners, in the order they were added, when clicked while
// interactable. Listeners are never removed one by one.
class Button : public Component, public PointerHandler {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners() { onClick.clear(); }
    // A click from code (or the dev console); the pointer path ends here too.
    void Click();

    unsigned Events() const override { return Event::Click; }
    void OnPointerClick(const PointerEventData&) override { Click(); }

    bool interactable = true;

private:
    std::vector<std::function<void()>> onClick;
};

}  // namespace brindle
