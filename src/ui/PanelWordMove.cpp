/*
 * Filters trigger contacts by object name and passes the index to the matching callback.
 */
#include "ui/PanelWordMove.h"

#include "platform/engine/SceneNode.h"
#include "platform/physics/Collider2D.h"

namespace brindle {

std::optional<int> PanelWordMove::IndexOf(std::string_view name) {
    constexpr std::string_view kPrefix = "PanelWord";
    // The exact length rules out "PanelWord" and "PanelWord12" and ensures that the last character
    // is the digit.
    if (name.size() != kPrefix.size() + 1 || !name.starts_with(kPrefix)) return std::nullopt;
    char digit = name.back();
    if (digit < '0' || digit > '9') return std::nullopt;
    // "PanelWord1" gives 0 and "PanelWord0" gives -1.
    return digit - '0' - 1;
}

void PanelWordMove::Report(const IndexCallback& callback, Collider2D& other) {
    auto index = IndexOf(other.Node().Name());
    // Tests that an index exists, not its value, so 0 and -1 are reported too.
    if (index && callback) callback(other.Node(), *index);
}

void PanelWordMove::OnTriggerEnter2D(Collider2D& other) {
    Report(EnterIndex, other);
}

void PanelWordMove::OnTriggerExit2D(Collider2D& other) {
    Report(ExitIndex, other);
}

}  // namespace brindle
