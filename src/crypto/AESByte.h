#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace brindle {

class Settings;

// The reversible scrambler of the content files: a position-dependent XOR then a
// position-dependent addition, from two small tables shared with the packing tool.
// It is no cipher; it only keeps the shipped files from being plain. The index of
// an element is its position in the array passed, so a file must be transformed
// whole, from its first byte.
class AESByte {
public:
    static constexpr std::int32_t orNumLen = 3;
    static constexpr std::int32_t addNumLen = 5;

    // The process's scrambler, which the program installs from its settings'
    // "orNums" and "addNums" at start; throws std::logic_error when none was installed.
    static const AESByte& Instance();
    // Throws SettingsError when either table is missing or malformed.
    static void Install(const Settings& settings);

    AESByte(std::span<const std::uint8_t, orNumLen> orTable, std::span<const std::uint8_t, addNumLen> addTable);

    void Encrypt(std::span<std::uint8_t> bytes) const;
    void Decrypt(std::span<std::uint8_t> bytes) const;

    const std::array<std::uint8_t, orNumLen>& orNums() const { return orNums_; }
    const std::array<std::uint8_t, addNumLen>& addNums() const { return addNums_; }

private:
    // The key stream repeats every 3*5 bytes; a block of whole periods lets the
    // inner loops run over fixed-size arrays that the compiler vectorises.
    static constexpr std::size_t Period = orNumLen * addNumLen;
    static constexpr std::size_t BlockSize = Period * 64;

    std::array<std::uint8_t, orNumLen> orNums_;
    std::array<std::uint8_t, addNumLen> addNums_;
    alignas(64) std::array<std::uint8_t, BlockSize> orBlock_;
    alignas(64) std::array<std::uint8_t, BlockSize> addBlock_;
};

}  // namespace brindle
