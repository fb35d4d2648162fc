/*
 * Makes Ed25519 keys, signs documents and checks signatures through OpenSSL's EVP interface, with
 * base64 text on the outside and raw bytes inside. Incoming text passes DecodeExactly, which ties
 * each kind to its fixed length, and outgoing bytes pass Encode. OpenSSL objects sit in
 * unique_ptrs, so early returns and throws free them. Generate and Sign throw on failure, whereas
 * Verify and IsPublicKey answer false for text that does not decode.
 */
#include "crypto/ContentSignature.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "crypto/Base64.h"
#include "platform/settings/Settings.h"

namespace brindle {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string Encode(const unsigned char* bytes, std::size_t size) {
    // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes give 4 * 11 = 44, 64
    // bytes give 4 * 22 = 88. EVP_EncodeBlock also writes a closing NUL, which lands on the
    // string's own terminator.
    std::string text(4 * ((size + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes,
                                  static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// Valid base64 of the wrong length is refused just like bad base64, so callers can pass the bytes
// on without checking the size again.
std::optional<std::vector<std::uint8_t>> DecodeExactly(std::string_view text, std::size_t size) {
    auto bytes = Base64::Decode(text);
    if (!bytes || bytes->size() != size) return std::nullopt;
    return bytes;
}

// Gives a null key both for text that does not decode and for bytes OpenSSL refuses; callers test
// for null.
Key PublicKey(std::string_view text) {
    auto raw = DecodeExactly(text, kKeyBytes);
    if (!raw) return Key(nullptr, EVP_PKEY_free);
    return Key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()),
               EVP_PKEY_free);
}

std::string RawPublicKey(EVP_PKEY* key) {
    unsigned char raw[kKeyBytes];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1)
        throw std::runtime_error("cannot read the public key");
    return Encode(raw, size);
}

bool VerifyWith(EVP_PKEY* key, std::string_view document,
                const std::vector<std::uint8_t>& signature) {
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing, and OpenSSL expects null there.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) != 1)
        return false;
    // Only 1 means a match; 0 and negative results both count as not verified.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(document.data()),
                            document.size()) == 1;
}

}  // namespace

ContentSignature::KeyPair ContentSignature::Generate() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
        EVP_PKEY_keygen(context.get(), &made) != 1) {
        throw std::runtime_error("cannot make an Ed25519 key");
    }
    // Takes ownership at once, so the throws below cannot leak the key.
    Key key(made, EVP_PKEY_free);
    unsigned char seed[kKeyBytes];
    std::size_t size = sizeof seed;
    if (EVP_PKEY_get_raw_private_key(key.get(), seed, &size) != 1)
        throw std::runtime_error("cannot read the key");
    return {RawPublicKey(key.get()), Encode(seed, size)};
}

std::string ContentSignature::Sign(std::string_view privateKey, std::string_view document) {
    auto seed = DecodeExactly(privateKey, kKeyBytes);
    Key key(
        seed ? EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed->data(), seed->size())
             : nullptr,
        EVP_PKEY_free);
    // Undecodable text and bytes OpenSSL refuses both arrive here as a null key, so one check
    // covers them.
    if (!key) throw std::invalid_argument("not an Ed25519 private key (base64 of 32 bytes)");
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[kSignatureBytes];
    // Holds the buffer's capacity going in and the signature's length coming out.
    std::size_t size = sizeof signature;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(document.data()),
                       document.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    return Encode(signature, size);
}

bool ContentSignature::Verify(const std::vector<std::string>& publicKeys, std::string_view document,
                              std::string_view signature) {
    auto raw = DecodeExactly(signature, kSignatureBytes);
    if (!raw) return false;
    // A key that does not parse is skipped, so one bad entry does not keep a later key from
    // matching. With an empty list the answer is false.
    for (const std::string& text : publicKeys) {
        Key key = PublicKey(text);
        if (key && VerifyWith(key.get(), document, *raw)) return true;
    }
    return false;
}

bool ContentSignature::IsPublicKey(std::string_view text) {
    return PublicKey(text) != nullptr;
}

// Entries that are not strings are dropped. The text itself is not checked here; Verify passes
// over a key it cannot parse.
std::vector<std::string> ContentSignature::TrustedKeys(const Settings& settings) {
    const JsonValue* value = settings.Document().if_contains("ContentPublicKey");
    std::vector<std::string> keys;
    if (!value) return keys;
    if (value->is_string()) keys.emplace_back(value->get_string());
    if (value->is_array()) {
        for (const JsonValue& key : value->get_array()) {
            if (key.is_string()) keys.emplace_back(key.get_string());
        }
    }
    return keys;
}

}  // namespace brindle
