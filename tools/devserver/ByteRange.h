#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brindle {

// The one "bytes=" range of a Range header, resolved against a file's size.
// Anything this server does not serve as a part (several ranges, another
// unit, a malformed header) asks for the whole file, as a server may answer.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };

    Kind kind = Kind::Whole;
    std::uint64_t start = 0;
    std::uint64_t length = 0;

    static ByteRange Resolve(std::string_view header, std::uint64_t size);
    // The Content-Range value of the answer: "bytes 10-99/100", or "bytes */100".
    std::string ContentRange(std::uint64_t size) const;
};

}  // namespace brindle
