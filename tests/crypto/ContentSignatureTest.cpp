/*
 * Exercises signing and verifying with keys and signatures held as Base64 text. A published
 * example pins the exact output, and a table of cases then varies the signature, the document or
 * the list of accepted keys around one good signature. Each table case makes two new key pairs, so
 * no result depends on a particular key. The final test passes in text that cannot be a key.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "crypto/ContentSignature.h"

namespace brindle {
namespace {

// The published example is in hex, while the functions under test take Base64. Two digits make one
// byte, so the input needs an even number of digits.
std::string HexToBase64(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // Four characters per started group of three bytes: a 32-byte key takes 4 * 11 = 44.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    text.resize(
        static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                                 bytes.data(), static_cast<int>(bytes.size()))));
    return text;
}

// RFC 8032, section 7.1, test 1: the empty message.
TEST(ContentSignatureTest, SignsAndVerifiesThePublishedEd25519Example) {
    std::string seed =
        HexToBase64("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    std::string publicKey =
        HexToBase64("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    std::string signature = HexToBase64(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701c"
        "f9b46bd25bf5f0595bbe24"
        "655141438e7a100b");
    // Ed25519 signing is deterministic, so the signature can be compared as exact text.
    EXPECT_EQ(ContentSignature::Sign(seed, ""), signature);
    EXPECT_TRUE(ContentSignature::Verify({publicKey}, "", signature));
    EXPECT_TRUE(ContentSignature::IsPublicKey(publicKey));
}

// The signature member is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct VerifyCase {
    const char* name;
    // Left empty, it stands for the very document that was signed.
    std::string document;
    // Turns the good signature into the one checked.
    std::string (*signature)(const std::string& good);
    bool trustSigner;
    bool valid;
};

void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.name;
}

class ContentSignatureVerifyTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(ContentSignatureVerifyTest, OnlyTheSignersSignatureOfTheSameBytesPasses) {
    auto signer = ContentSignature::Generate();
    auto other = ContentSignature::Generate();
    const std::string signed_ =
        "{\"HotFixDll/HotFix_Project.dll\":\"0123456789abcdef0123456789abcdef01234567\"}";
    std::string signature =
        GetParam().signature(ContentSignature::Sign(signer.privateKey, signed_));
    // The key that did not sign comes first, so a valid case passes only if Verify goes on after a
    // key that does not match.
    std::vector<std::string> keys = {other.publicKey};
    if (GetParam().trustSigner) keys.push_back(signer.publicKey);
    EXPECT_EQ(ContentSignature::Verify(
                  keys, GetParam().document.empty() ? signed_ : GetParam().document, signature),
              GetParam().valid);
}

// OtherDocument differs from the signed text in a single digit. FlippedSignature picks 'B' if the
// first character is 'A' and 'A' otherwise, so the text changes whatever signature was generated.
// Truncated keeps 40 of the 88 characters that a 64-byte signature takes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentSignatureVerifyTest,
    ::testing::Values(
        VerifyCase{"SecondOfTwoKeys", "", [](const std::string& s) { return s; }, true, true},
        VerifyCase{"TrailingNewline", "", [](const std::string& s) { return s + "\n"; }, true,
                   true},
        VerifyCase{"SignerNotTrusted", "", [](const std::string& s) { return s; }, false, false},
        VerifyCase{
            "OtherDocument",
            "{\"HotFixDll/HotFix_Project.dll\":\"1123456789abcdef0123456789abcdef01234567\"}",
            [](const std::string& s) { return s; }, true, false},
        VerifyCase{
            "FlippedSignature", "",
            [](const std::string& s) { return std::string(s[0] == 'A' ? "B" : "A") + s.substr(1); },
            true, false},
        VerifyCase{"Truncated", "", [](const std::string& s) { return s.substr(0, 40); }, true,
                   false},
        VerifyCase{"Empty", "", [](const std::string&) { return std::string(); }, true, false},
        VerifyCase{"NotBase64", "",
                   [](const std::string&) { return std::string("<html>404</html>"); }, true,
                   false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ContentSignatureTest, RefusesTextThatIsNoKey) {
    // The text is well-formed Base64, but its eight characters hold only five bytes where an
    // Ed25519 key has 32, so the length must be what is refused.
    EXPECT_THROW(ContentSignature::Sign("c2hvcnQ=", "text"), std::invalid_argument);
    EXPECT_FALSE(ContentSignature::IsPublicKey("c2hvcnQ="));
    EXPECT_FALSE(ContentSignature::IsPublicKey(""));
}

}  // namespace
}  // namespace brindle
