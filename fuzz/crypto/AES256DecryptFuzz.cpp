// Arbitrary sealed bytes and texts either open, come back empty, or are refused
// with AES256Error or Base62Error; nothing else may happen.
#include <cstdint>
#include <string_view>
#include <vector>

#include "crypto/AES256.h"
#include "crypto/Base62.h"

namespace {

brindle::AES256& Cipher() {
    static brindle::AES256 cipher("fuzzKeyText123");
    return cipher;
}

template <typename Input>
void TryDecrypt(const Input& input) {
    try {
        Cipher().Decrypt(input);
    } catch (const brindle::AES256Error&) {
    } catch (const brindle::Base62Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TryDecrypt(std::string_view(reinterpret_cast<const char*>(data), size));
    TryDecrypt(std::span<const std::uint8_t>(data, size));
    // Behind a valid header the fuzzer reaches the salt, block and padding checks.
    std::vector<std::uint8_t> sealed = {'S', 'a', 'l', 't', 'e', 'd', '_', '_'};
    sealed.insert(sealed.end(), data, data + size);
    TryDecrypt(std::span<const std::uint8_t>(sealed));
    return 0;
}
