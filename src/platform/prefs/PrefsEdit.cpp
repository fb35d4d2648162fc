/*
 * Cuts an edit to its text's bounds, while applying it or beforehand.
 */
#include "platform/prefs/PrefsEdit.h"

#include <algorithm>
#include <utility>

namespace brindle {

void PrefsEdit::ApplyTo(std::string& text) const {
    const std::size_t at = std::min(offset, text.size());
    // Clamping the offset first keeps this subtraction from wrapping: size 5, offset 3, erase 9
    // removes 2 bytes.
    text.replace(at, std::min(erase, text.size() - at), insert);
}

PrefsEdit PrefsEdit::FittedTo(std::size_t size) && {
    const std::size_t at = std::min(offset, size);
    return {at, std::min(erase, size - at), std::move(insert)};
}

}  // namespace brindle
