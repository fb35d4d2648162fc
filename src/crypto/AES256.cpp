/*
 * Seals bytes under a passphrase and opens them again. Encrypt draws a salt, derives key and iv,
 * and joins header, salt and ciphertext before Base62 encoding; Decrypt takes the salt back out of
 * the sealed bytes and derives the same pair. DeriveKeyAndIv writes the key and iv members that
 * RunCipher reads, so it must run before each cipher pass. Install has to come before the first
 * call of Instance.
 */
#include "crypto/AES256.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "crypto/Base62.h"
#include "platform/settings/Settings.h"

namespace brindle {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    // Only a view: the text must outlive the returned span.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Lets unique_ptr free the context on each way out of RunCipher, including the throws.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other static objects.
std::optional<AES256>& Installed() {
    static std::optional<AES256> installed;
    return installed;
}

}  // namespace

AES256& AES256::Instance() {
    std::optional<AES256>& installed = Installed();
    if (!installed) throw AES256Error("no passphrase installed (the \"KeyText\" setting)");
    return *installed;
}

// The const member rules out assignment, so emplace destroys any earlier cipher and builds the new
// one in its place. The setting is read first, and if that throws the earlier cipher stays.
void AES256::Install(const Settings& settings) { Installed().emplace(settings.String("KeyText")); }

AES256::AES256(std::string keyText) : KeyText(std::move(keyText)) {}

std::string AES256::Encrypt(std::string_view text) { return Encrypt(AsBytes(text)); }

std::string AES256::Encrypt(std::span<const std::uint8_t> data) {
    // A new salt per call makes the same text seal differently each time.
    std::array<std::uint8_t, SaltLen> salt = NewSalt();
    DeriveKeyAndIv(KeyText, salt);
    // Five bytes of data give 8 header, 8 salt and 16 ciphertext bytes, 32 in all before encoding.
    std::vector<std::uint8_t> sealed = Concat(Concat(AsBytes(SaltHead), salt), RunCipher(true, data));
    return Base62::Encode(sealed);
}

std::string AES256::Decrypt(std::string_view encryptedtext) { return Decrypt(Base62::Decode(encryptedtext)); }

std::string AES256::Decrypt(std::span<const std::uint8_t> encryptedbytes) {
    return AsText(DecryptToBytes(encryptedbytes));
}

std::vector<std::uint8_t> AES256::DecryptToBytes(std::span<const std::uint8_t> encryptedbytes) {
    if (encryptedbytes.empty()) return {};
    if (encryptedbytes.size() < SaltHead.size()) throw AES256Error("sealed text shorter than its header");
    // Data with another header gives an empty result, not an error. The size test above keeps this
    // comparison from reading past the end.
    if (!std::equal(SaltHead.begin(), SaltHead.end(), encryptedbytes.begin())) return {};
    if (encryptedbytes.size() < SaltHead.size() + SaltLen) throw AES256Error("sealed text without a complete salt");
    DeriveKeyAndIv(KeyText, encryptedbytes.subspan(SaltHead.size(), SaltLen));
    return RunCipher(false, encryptedbytes.subspan(SaltHead.size() + SaltLen));
}

// OpenSSL's MD5 EVP_BytesToKey with one iteration: D_i = MD5(D_{i-1} | passphrase | salt),
// key and iv taken from D_1..D_3.
void AES256::DeriveKeyAndIv(std::string_view passphrase, std::span<const std::uint8_t> salt) {
    std::span<const std::uint8_t> secret = AsBytes(passphrase);
    // The function reads exactly 8 salt bytes and returns the key length. Three 16-byte digests
    // make 48 bytes: the first 32 are the key, the last 16 the iv.
    int derived = EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), salt.data(), secret.data(), static_cast<int>(secret.size()), 1,
                                 key.data(), iv.data());
    if (derived != static_cast<int>(KeyLen)) throw AES256Error("key derivation failed");
}

// AES-256-CBC with PKCS#7 padding under the current key and iv.
std::vector<std::uint8_t> AES256::RunCipher(bool encrypt, std::span<const std::uint8_t> input) const {
    // Padding adds 1 to 16 bytes, so even an empty text seals to one whole block.
    if (!encrypt && (input.empty() || input.size() % BlockSize != 0))
        throw AES256Error("ciphertext is not a whole number of blocks");
    // The library counts in int; keeping one block in reserve lets the padded size fit as well.
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - BlockSize)
        throw AES256Error("input too large for one cipher call");
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw AES256Error("cipher initialisation failed");

    // The spare block holds the padding: 16 input bytes encrypt to 32.
    std::vector<std::uint8_t> output(input.size() + BlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        throw AES256Error("cipher update failed");
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1)
        throw AES256Error(encrypt ? "cipher finalisation failed" : "bad padding: wrong passphrase or damaged text");
    // Trims to what was written: 5 bytes get a 21-byte buffer, update writes 0 and finalisation
    // 16, so 16 remain.
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

std::vector<std::uint8_t> AES256::Concat(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    std::vector<std::uint8_t> joined(a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Salt bytes are 1..255: a zero byte is drawn again.
std::array<std::uint8_t, AES256::SaltLen> AES256::NewSalt() {
    std::array<std::uint8_t, SaltLen> salt{};
    for (std::uint8_t& byte : salt) {
        do {
            if (RAND_bytes(&byte, 1) != 1) throw AES256Error("random source failed");
        } while (byte == 0);
    }
    return salt;
}

}  // namespace brindle
