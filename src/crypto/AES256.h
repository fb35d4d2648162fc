#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

class Settings;

// A sealed text that cannot be opened: too short, not whole blocks, bad padding
// (wrong passphrase or damaged text), or a failure of the cipher library.
class AES256Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Seals texts in the salted format of `openssl enc -aes-256-cbc -md md5`
// ("Salted__", 8 salt bytes, CBC ciphertext), printed in Base62 rather than
// Base64 so the result is made of digits and letters only. The passphrase is
// the "KeyText" setting. Main thread only: every call overwrites key and iv.
class AES256 {
public:
    static constexpr std::string_view SaltHead = "Salted__";
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t KeyLen = 32;
    static constexpr std::size_t IvLen = 16;
    static constexpr std::size_t SaltLen = 8;

    // The process's cipher, which the program installs from its settings'
    // "KeyText" at start; throws AES256Error when none was installed.
    static AES256& Instance();
    // Throws SettingsError when "KeyText" is missing or not a string.
    static void Install(const Settings& settings);

    explicit AES256(std::string keyText);

    std::string Encrypt(std::string_view text);
    std::string Encrypt(std::span<const std::uint8_t> data);

    // Empty for a sealed sequence that does not begin with "Salted__"; throws
    // AES256Error when it does but cannot be opened, and Base62Error for a text
    // that is not Base62.
    std::string Decrypt(std::string_view encryptedtext);
    std::string Decrypt(std::span<const std::uint8_t> encryptedbytes);

private:
    std::vector<std::uint8_t> DecryptToBytes(std::span<const std::uint8_t> encryptedbytes);
    void DeriveKeyAndIv(std::string_view passphrase, std::span<const std::uint8_t> salt);
    std::vector<std::uint8_t> RunCipher(bool encrypt, std::span<const std::uint8_t> input) const;
    static std::vector<std::uint8_t> Concat(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
    static std::array<std::uint8_t, SaltLen> NewSalt();

    const std::string KeyText;
    std::array<std::uint8_t, KeyLen> key{};
    std::array<std::uint8_t, IvLen> iv{};
};

}  // namespace brindle
