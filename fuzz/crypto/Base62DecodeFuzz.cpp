// Any text either decodes to bytes that encode back to the same text with its
// leading zeros, or is refused with Base62Error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crypto/Base62.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto bytes = brindle::Base62::Decode(text);
        if (brindle::Base62::Encode(bytes) != text) std::abort();
    } catch (const brindle::Base62Error&) {
    }
    return 0;
}
