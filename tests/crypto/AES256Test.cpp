/*
 * Tests passphrase encryption of texts and bytes. Sealed data is "Salted__", an 8-byte salt and
 * AES-256-CBC blocks; Encrypt returns it as Base62 text, and Decrypt takes that text or the raw
 * bytes. Bad input ends in one of three ways: a foreign header gives empty text, a matching but
 * unopenable message throws AES256Error, and text outside the Base62 alphabet throws Base62Error.
 * The passphrase has to be installed before the shared instance is used, which SetUp does for each
 * test.
 */
#include "crypto/AES256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CryptoTestSettings.h"
#include "crypto/Base62.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Sealed bytes with a chosen salt and raw (unpadded) blocks under the test
// passphrase, to reach the padding check deterministically.
Bytes SealRaw(const Bytes& salt, const Bytes& blocks) {
    unsigned char key[32];
    unsigned char iv[16];
    // One MD5 round over passphrase and salt yields the 32-byte key and the 16-byte IV together.
    // OpenSSL reads exactly 8 salt bytes here, so the salt must have that length.
    EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), salt.data(), reinterpret_cast<const unsigned char*>(test::kKeyText.data()),
                   static_cast<int>(test::kKeyText.size()), 1, key, iv);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key, iv);
    // With padding off the blocks are encrypted as given, which lets the caller choose the final
    // pad byte.
    EVP_CIPHER_CTX_set_padding(context, 0);
    Bytes out(blocks.size());
    int written = 0;
    // No final call is needed: for whole blocks without padding nothing is held back. The length
    // must therefore be a multiple of 16.
    EVP_EncryptUpdate(context, out.data(), &written, blocks.data(), static_cast<int>(blocks.size()));
    EVP_CIPHER_CTX_free(context);
    Bytes sealed(8 + salt.size() + out.size());
    std::string_view head = "Salted__";
    auto next = std::copy(head.begin(), head.end(), sealed.begin());
    next = std::copy(salt.begin(), salt.end(), next);
    std::copy(out.begin(), out.end(), next);
    return sealed;
}

class AES256Test : public ::testing::Test {
protected:
    // Runs before each test, which also undoes the other passphrase that one test installs.
    void SetUp() override { test::InstallCryptoSettings(); }
    AES256& cipher() { return AES256::Instance(); }
};

TEST_F(AES256Test, TextsRoundTripInTheSaltedLayout) {
    // Lengths 15, 16 and 17 surround the block size; the others cover empty, multi-byte and long
    // text.
    const std::vector<std::string> texts = {
        "", "a", std::string(15, 'x'), std::string(16, 'y'), std::string(17, 'z'),
        "{\"user\":42,\"reward\":\"gold\"}", "\xE5\xA5\x96\xE5\x8A\xB1 reward", std::string(1000, 'q'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string printable = cipher().Encrypt(text);
        ASSERT_FALSE(printable.empty());
        EXPECT_NE(printable.front(), '0');
        EXPECT_EQ(printable.find_first_not_of(Base62::Digits), std::string::npos);

        const Bytes sealed = Base62::Decode(printable);
        // Padding adds 1 to 16 bytes, so a full block gains another one: 15 characters give 16 +
        // 16 = 32 bytes, 16 give 16 + 32 = 48.
        ASSERT_EQ(sealed.size(), 16 + 16 * (text.size() / 16 + 1));
        EXPECT_EQ(std::string(sealed.begin(), sealed.begin() + 8), "Salted__");
        // Salt bytes are never zero.
        EXPECT_TRUE(std::none_of(sealed.begin() + 8, sealed.begin() + 16, [](std::uint8_t b) { return b == 0; }));

        EXPECT_EQ(cipher().Decrypt(printable), text);
        EXPECT_EQ(cipher().Decrypt(std::span<const std::uint8_t>(sealed)), text);
    }
}

// The installed passphrase is the one the instance seals with; a document
// without one installs nothing.
TEST_F(AES256Test, InstallGivesTheInstanceItsPassphrase) {
    EXPECT_THROW(AES256::Install(Settings()), SettingsError);
    // A separate object with the same passphrase opens the message, as the salt travels inside it.
    // This also shows that the refused install above left the earlier passphrase in place.
    EXPECT_EQ(AES256(test::kKeyText).Decrypt(AES256::Instance().Encrypt(std::string_view("reward"))), "reward");
    AES256::Install(Settings(JsonObject{{"KeyText", "anotherKey#123"}}));
    EXPECT_EQ(AES256("anotherKey#123").Decrypt(AES256::Instance().Encrypt(std::string_view("reward"))), "reward");
}

TEST_F(AES256Test, BinaryDataRoundTrips) {
    // Zero bytes at the start, in the middle and at the end would be lost if the data were handled
    // as a C string.
    const Bytes data = {0, 1, 0, 255, 128, 0};
    const std::string plain = cipher().Decrypt(cipher().Encrypt(std::span<const std::uint8_t>(data)));
    EXPECT_EQ(ToBytes(plain), data);
}

TEST_F(AES256Test, SameTextSealsDifferentlyEachTime) {
    const std::string first = cipher().Encrypt("same text");
    const std::string second = cipher().Encrypt("same text");
    // Each call draws a new salt, so key, IV and output all change.
    EXPECT_NE(first, second);
    EXPECT_EQ(cipher().Decrypt(first), "same text");
    EXPECT_EQ(cipher().Decrypt(second), "same text");
}

TEST_F(AES256Test, WrongHeaderGivesEmptyTextAndNoLogLine) {
    LogCapture log;
    Bytes sealed = Base62::Decode(cipher().Encrypt("hidden"));
    // One changed byte is enough for the message to count as not sealed by this scheme.
    sealed[0] = 'X';
    EXPECT_EQ(cipher().Decrypt(std::span<const std::uint8_t>(sealed)), "");
    EXPECT_EQ(cipher().Decrypt(Base62::Encode(sealed)), "");
    EXPECT_EQ(cipher().Decrypt(std::span<const std::uint8_t>(ToBytes("NotSalted at all"))), "");
    EXPECT_EQ(cipher().Decrypt(std::string_view()), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AES256Test, UnopenableSealedBytesAreErrors) {
    // A fixed salt fixes the key, so the padding cases decrypt to the same bytes on each run.
    const Bytes salt = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes block(16, 'a');
    Bytes zeroPadding = block;
    zeroPadding.back() = 0;  // a pad length of 0 is never valid
    Bytes longPadding = block;
    longPadding.back() = 17;  // longer than a block
    Bytes ragged = SealRaw(salt, block);
    // Leaves 15 bytes after the salt, one short of a block.
    ragged.pop_back();
    Bytes goodThenCut = Base62::Decode(cipher().Encrypt("sixteen bytes!!!"));
    // Sixteen characters seal to 48 bytes; cutting to 33 leaves the 16-byte head, one whole block
    // and one stray byte.
    goodThenCut.resize(goodThenCut.size() - 16 + 1);

    // The first two entries are cut-off beginnings of the header. They throw, while the foreign
    // header in the previous test gives empty text.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"one byte", ToBytes("S")},
        {"seven bytes", ToBytes("Salted_")},
        {"header, partial salt", ToBytes("Salted__1234")},
        {"header and salt, no blocks", ToBytes("Salted__12345678")},
        {"not whole blocks", ragged},
        {"cut mid block", goodThenCut},
        {"zero pad byte", SealRaw(salt, zeroPadding)},
        {"pad longer than a block", SealRaw(salt, longPadding)},
    };
    for (const auto& [name, sealed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(cipher().Decrypt(std::span<const std::uint8_t>(sealed)), AES256Error);
        EXPECT_THROW(cipher().Decrypt(Base62::Encode(sealed)), AES256Error);
    }
    // Control: the same raw sealing with valid padding opens.
    Bytes padded = block;
    // Sixteen bytes of value 16 form a full padding block, which is removed again and leaves the
    // 16 letters.
    padded.insert(padded.end(), 16, 16);
    EXPECT_EQ(cipher().Decrypt(std::span<const std::uint8_t>(SealRaw(salt, padded))), std::string(16, 'a'));
}

TEST_F(AES256Test, WrongPassphraseNeverYieldsThePlaintext) {
    AES256 other("otherKeyText!!");
    for (int i = 0; i < 20; ++i) {
        const std::string printable = other.Encrypt("for other eyes");
        // Both outcomes are accepted. A wrong key usually breaks the padding and throws, but now
        // and then the last byte looks like valid padding and garbage comes back. Twenty rounds
        // with fresh salts give both a chance.
        try {
            EXPECT_NE(cipher().Decrypt(printable), "for other eyes");
        } catch (const AES256Error&) {
        }
    }
}

TEST_F(AES256Test, NonBase62TextIsAnError) {
    // '+' and '=' are not Base62 digits, so decoding fails before any decryption and the error has
    // a different type.
    EXPECT_THROW(cipher().Decrypt(std::string_view("U2FsdGVkX1+abc=")), Base62Error);
}

}  // namespace
}  // namespace brindle
