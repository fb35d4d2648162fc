#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/physics/TriggerListener2D.h"

namespace brindle {

// Watches its object's trigger collider for word panels: when a collider on
// an object named "PanelWord" and one digit d ("PanelWord1") comes or goes,
// EnterIndex or ExitIndex (when set) gets that object and d - 1. Other names,
// and staying inside, call nothing.
class PanelWordMove : public Component, public TriggerListener2D {
public:
    using IndexCallback = std::function<void(SceneNode& other, int index)>;

    // d - 1 for "PanelWord<d>"; nullopt for any other name.
    static std::optional<int> IndexOf(std::string_view name);

    IndexCallback EnterIndex;
    IndexCallback ExitIndex;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

private:
    static void Report(const IndexCallback& callback, Collider2D& other);
};

}  // namespace brindle
