/*
 * Checks that sealed text can be exchanged with the openssl command in both directions, using its
 * salted AES-256-CBC format. The command speaks Base64 and AES256 speaks Base62, so the helpers
 * convert one to the other through the raw bytes. Both sides use the same key text, which the
 * fixture installs before the cipher is used. The tests need a shell with openssl on its path.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CryptoTestSettings.h"
#include "TempDir.h"
#include "crypto/AES256.h"
#include "crypto/Base62.h"

namespace brindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a shell command and returns what it wrote to stdout; fails the test on
// a non-zero exit.
std::string Run(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start: " << command;
        return {};
    }
    std::string output;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // The output has been read to its end by now, so the command cannot be blocked on a full pipe.
    // The status is 0 only after a normal exit with code 0.
    int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return output;
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

Bytes FromBase64(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    Bytes out(text.size() / 4 * 3 + 3);
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    EXPECT_GE(length, 0);
    // EVP_DecodeBlock counts padding as decoded zero bytes: "Zg==" yields length 3, and its two
    // '=' reduce that to the one real byte. The min keeps the range valid for text shorter than
    // two characters.
    std::size_t padding = static_cast<std::size_t>(std::count(text.end() - std::min<std::size_t>(2, text.size()), text.end(), '='));
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

std::string ToBase64(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The direction is -e or -d, and -a -A puts the Base64 on a single line. The key text is not
// quoted; its '#' is harmless because a shell starts a comment only at the beginning of a word.
// Error output is dropped, so a failure shows through the exit status checked in Run.
std::string OpenSsl(const std::string& direction, const std::filesystem::path& input) {
    return Run("openssl enc " + direction + " -aes-256-cbc -md md5 -a -A -pass pass:" + test::kKeyText + " -in '" +
               input.string() + "' 2>/dev/null");
}

class OpenSslInteropTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { test::InstallCryptoSettings(); }
    test::TempDir dir;
};

TEST_P(OpenSslInteropTest, OpenSslSealedTextOpensHereAfterBase64IsSwappedForBase62) {
    WriteFile(dir / "plain", GetParam());
    const Bytes sealed = FromBase64(OpenSsl("-e", dir / "plain"));
    // The marker and the salt take 8 bytes each, and padding gives even an empty text one block of
    // 16. It must be an ASSERT because the next line reads the first eight bytes.
    ASSERT_GE(sealed.size(), 32u);
    EXPECT_EQ(std::string(sealed.begin(), sealed.begin() + 8), "Salted__");
    EXPECT_EQ(AES256::Instance().Decrypt(Base62::Encode(sealed)), GetParam());
}

TEST_P(OpenSslInteropTest, TextSealedHereOpensWithOpenSsl) {
    const Bytes sealed = Base62::Decode(AES256::Instance().Encrypt(GetParam()));
    WriteFile(dir / "sealed.b64", ToBase64(sealed));
    EXPECT_EQ(OpenSsl("-d", dir / "sealed.b64"), GetParam());
}

// Sixteen characters fill a block exactly, so padding adds a whole second block; the others cover
// no text, a part of a block, multi-byte UTF-8 and many blocks.
INSTANTIATE_TEST_SUITE_P(Texts, OpenSslInteropTest,
                         ::testing::Values(std::string(), std::string("hello"), std::string(16, 'k'),
                                           std::string("\xE9\x87\x91\xE5\xB8\x81 x 100"), std::string(300, '#')));

}  // namespace
}  // namespace brindle
