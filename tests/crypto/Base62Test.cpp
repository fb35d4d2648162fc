/*
 * Checks the conversion between bytes and base-62 text with fixed values, with random data and
 * with invalid characters. Each leading zero byte becomes one '0', and the remaining bytes are
 * read as one big-endian number. The random test compares the encoder with a second implementation
 * before decoding, so two errors that cancel each other out cannot pass as a round trip.
 */
#include "crypto/Base62.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace brindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Schoolbook base conversion, digit by digit, as an independent check of the
// big-number path.
std::string ReferenceEncode(const Bytes& data) {
    // Leading zeros add nothing to the number, so they are counted apart and put back as digits:
    // {0, 0, 1} has two, giving "00" + "1".
    std::size_t zeros = static_cast<std::size_t>(std::find_if(data.begin(), data.end(), [](auto b) { return b != 0; }) - data.begin());
    Bytes number(data.begin() + static_cast<std::ptrdiff_t>(zeros), data.end());
    std::string digits;
    while (!number.empty()) {
        unsigned remainder = 0;
        Bytes quotient;
        // One pass divides the whole number by 62. The remainder is the next digit from the right,
        // hence the insertion at the front: 255 gives 4 remainder 7, then 4 gives 0 remainder 4,
        // so "47".
        for (std::uint8_t b : number) {
            unsigned value = remainder * 256 + b;
            // Dropping leading zeros of the quotient makes the number shrink to empty, which ends
            // the outer loop.
            if (!quotient.empty() || value / 62 != 0) quotient.push_back(static_cast<std::uint8_t>(value / 62));
            remainder = value % 62;
        }
        digits.insert(digits.begin(), Base62::Digits[remainder]);
        number = quotient;
    }
    return std::string(zeros, '0') + digits;
}

struct Case {
    Bytes bytes;
    std::string text;
};

TEST(Base62, KnownValuesBothWays) {
    const std::vector<Case> cases = {
        {{}, ""},
        {{0}, "0"},
        {{0, 0}, "00"},
        {{0, 0, 1}, "001"},
        {{9}, "9"},
        {{10}, "A"},
        {{36}, "a"},
        {{61}, "z"},
        {{62}, "10"},
        {{255}, "47"},
        {{1, 0}, "48"},
        {{0, 255, 255}, "0H31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base62::Encode(c.bytes), c.text);
        EXPECT_EQ(Base62::Decode(c.text), c.bytes);
    }
}

TEST(Base62, RandomSequencesMatchTheReferenceAndRoundTrip) {
    std::mt19937 random(62);
    for (std::size_t length = 0; length < 200; ++length) {
        Bytes bytes(length);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        std::size_t zeros = std::min<std::size_t>(length, random() % 4);
        // Random data seldom begins with zeros, so up to three are forced in, capped at the
        // length.
        std::fill_n(bytes.begin(), zeros, 0);
        SCOPED_TRACE("length " + std::to_string(length));
        const std::string text = Base62::Encode(bytes);
        ASSERT_EQ(text, ReferenceEncode(bytes));
        ASSERT_EQ(Base62::Decode(text), bytes);
    }
}

TEST(Base62, CharacterOutsideTheAlphabetFailsNamingIt) {
    // The last case expects both bytes of a two-byte UTF-8 character in the message, not just the
    // first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab+c", "+"}, {"/", "/"}, {"abc=", "="}, {"12 34", " "}, {"-5", "-"}, {"0\n", "\n"}, {"x\xC3\xA9y", "\xC3\xA9"},
    };
    for (const auto& [text, character] : cases) {
        SCOPED_TRACE(text);
        try {
            Base62::Decode(text);
            ADD_FAILURE() << "no error";
        } catch (const Base62Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid character '" + character + "' in Base62 string.");
        }
    }
}

}  // namespace
}  // namespace brindle
