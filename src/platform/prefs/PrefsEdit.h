#pragma once

#include <cstddef>
#include <string>

namespace brindle {

// A change to a string value in place: `erase` bytes from `offset` replaced
// by `insert`. A long value that changes at one end (a queue that grows at
// the back and shrinks at the front) is saved as its edits, not whole.
struct PrefsEdit {
    std::size_t offset = 0;
    std::size_t erase = 0;
    std::string insert;

    // An offset or length past the end of text stops at the end.
    void ApplyTo(std::string& text) const;
    // This edit with its offset and length cut to a text of `size` bytes.
    PrefsEdit FittedTo(std::size_t size) &&;
};

}  // namespace brindle
