/*
 * Finds states and parameters by name with one shared linear search, answering the index by which
 * Animator addresses its current state and its parameter values.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace brindle {
namespace {

template <typename T>
std::optional<std::size_t> IndexNamed(const std::vector<T>& items, std::string_view name) {
    // Names must match exactly; among duplicates the first in the list is found.
    auto it = std::find_if(items.begin(), items.end(), [name](const T& item) { return item.name == name; });
    if (it == items.end()) return std::nullopt;
    return static_cast<std::size_t>(it - items.begin());
}

}  // namespace

std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    return IndexNamed(states, name);
}

std::optional<std::size_t> AnimatorController::FindParameter(std::string_view name) const {
    return IndexNamed(parameters, name);
}

}  // namespace brindle
