/*
 * Checks a Base64 decoder that returns either the bytes or no value. A table of named inputs
 * covers accepted and rejected shapes, each run as its own parameterised test, and a second test
 * decodes what OpenSSL encoded from random bytes.
 */
#include "crypto/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace brindle {
namespace {

struct DecodeCase {
    const char* name;
    const char* text;
    std::optional<std::string> decoded;  // nullopt: rejected
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase; a failing case is then reported by its name.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Base64DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64DecodeTest, DecodesOrRejects) {
    const DecodeCase& c = GetParam();
    auto bytes = Base64::Decode(c.text);
    // This has to be an ASSERT: the comparison below dereferences the expected value, which is
    // present only if both sides agree.
    ASSERT_EQ(bytes.has_value(), c.decoded.has_value());
    if (bytes) {
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.decoded);
    }
}

// The RFC 4648 vectors, whitespace, and the malformed shapes.
INSTANTIATE_TEST_SUITE_P(Cases, Base64DecodeTest,
                         ::testing::Values(DecodeCase{"Empty", "", ""}, DecodeCase{"OneByte", "Zg==", "f"},
                                           DecodeCase{"TwoBytes", "Zm8=", "fo"}, DecodeCase{"ThreeBytes", "Zm9v", "foo"},
                                           DecodeCase{"SixBytes", "Zm9vYmFy", "foobar"},
                                           DecodeCase{"Unpadded", "Zm9vYg", "foob"},
                                           DecodeCase{"Whitespace", " Zm9v\r\nYmE=\t", "fooba"},
                                           DecodeCase{"ForeignCharacter", "Zm9v*mFy", std::nullopt},
                                           DecodeCase{"DataAfterPadding", "Zg==Zg==", std::nullopt},
                                           DecodeCase{"LoneSextet", "Zm9vY", std::nullopt},
                                           DecodeCase{"TooMuchPadding", "Zg===", std::nullopt}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Base64Test, DecodesWhatOpenSslEncodes) {
    std::mt19937 random(7);
    // Sizes 1, 2 and 3 end in two, one and no padding characters; the larger ones run over many
    // groups of three.
    for (std::size_t size : {1u, 2u, 3u, 57u, 1000u}) {
        std::vector<std::uint8_t> data(size);
        for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
        // Every started group of three bytes takes four characters, and EVP_EncodeBlock adds a
        // terminating NUL, so 1000 bytes need 4 * 334 + 1 = 1337. Its return value leaves the NUL
        // out, and the resize cuts it off.
        std::string text(4 * ((size + 2) / 3) + 1, '\0');
        text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                                             static_cast<int>(size))));
        EXPECT_EQ(Base64::Decode(text), data) << size << " bytes";
    }
}

}  // namespace
}  // namespace brindle
