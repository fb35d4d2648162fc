#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindle {

class Settings;

// Ed25519 detached signatures over the content server's documents (server
// information, manifest, size list). Keys and signatures travel as standard
// base64 text: a public key is 32 bytes, a private key its 32-byte seed, a
// signature 64 bytes. The manifest's SHA-1s carry the trust on to every file.
class ContentSignature {
public:
    struct KeyPair {
        std::string publicKey;
        std::string privateKey;
    };

    // What a signature file's name adds to its document's name.
    static constexpr std::string_view kSuffix = ".sig";

    static KeyPair Generate();
    // Throws std::invalid_argument when the private key text is not one.
    static std::string Sign(std::string_view privateKey, std::string_view document);
    // True when `signature` is one key's signature of exactly these bytes.
    static bool Verify(const std::vector<std::string>& publicKeys, std::string_view document,
                       std::string_view signature);
    static bool IsPublicKey(std::string_view text);

    // The "ContentPublicKey" setting of `settings`: one key, or a list of them
    // while a new key is rolled out; empty when unset, and then nothing is checked.
    static std::vector<std::string> TrustedKeys(const Settings& settings);
};

}  // namespace brindle
