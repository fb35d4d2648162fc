#include "crypto/Base62.h"

#include <gmp.h>

#include <algorithm>

namespace brindle {
namespace {

// GMP writes bases 37 to 62 with 0-9, A-Z, a-z: exactly our Digits, so its own
// conversions do the big-number work.
constexpr int GmpBase = 62;

class BigNumber {
public:
    BigNumber() { mpz_init(value_); }
    ~BigNumber() { mpz_clear(value_); }
    BigNumber(const BigNumber&) = delete;
    BigNumber& operator=(const BigNumber&) = delete;
    mpz_ptr Get() { return value_; }

private:
    mpz_t value_;
};

// The whole character as the message shows it: a UTF-8 lead byte with its
// continuation bytes, or the single byte otherwise.
std::string CharacterAt(std::string_view text, std::size_t index) {
    std::size_t end = index + 1;
    if (static_cast<unsigned char>(text[index]) >= 0xC0) {
        while (end < text.size() && end < index + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(index, end - index));
}

}  // namespace

std::string Base62::Encode(std::span<const std::uint8_t> data) {
    auto firstNonZero = std::find_if(data.begin(), data.end(), [](std::uint8_t b) { return b != 0; });
    std::size_t zeros = static_cast<std::size_t>(firstNonZero - data.begin());
    std::string text(zeros, '0');
    if (zeros == data.size()) return text;

    BigNumber number;
    mpz_import(number.Get(), data.size() - zeros, 1, 1, 0, 0, data.data() + zeros);
    std::size_t digitsAtMost = mpz_sizeinbase(number.Get(), GmpBase) + 1;  // may overestimate by one
    text.resize(zeros + digitsAtMost + 1);
    mpz_get_str(text.data() + zeros, GmpBase, number.Get());
    text.resize(zeros + std::char_traits<char>::length(text.data() + zeros));
    return text;
}

std::vector<std::uint8_t> Base62::Decode(std::string_view text) {
    CheckCharacters(text);
    std::size_t zeros = std::min(text.find_first_not_of('0'), text.size());
    std::vector<std::uint8_t> bytes(zeros, 0);
    if (zeros == text.size()) return bytes;

    // GMP needs a terminated string; it would also skip white space, which
    // CheckCharacters has already refused.
    std::string digits(text.substr(zeros));
    BigNumber number;
    mpz_set_str(number.Get(), digits.c_str(), GmpBase);
    std::size_t length = (mpz_sizeinbase(number.Get(), 2) + 7) / 8;
    bytes.resize(zeros + length);
    std::size_t written = 0;
    mpz_export(bytes.data() + zeros, &written, 1, 1, 0, 0, number.Get());
    bytes.resize(zeros + written);
    return bytes;
}

void Base62::CheckCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (CharToValueMap[static_cast<unsigned char>(text[i])] == NoValue)
            throw Base62Error("Invalid character '" + CharacterAt(text, i) + "' in Base62 string.");
    }
}

}  // namespace brindle
