/*
 * Scrambles byte spans in place, and restores them, with a repeating key stream built from two
 * short tables. The constructor expands the tables into two blocks of equal length, ForEachBlock
 * lays these along the data, and Scramble or Unscramble does the work on each byte. The two
 * transforms must stay exact inverses, or files already packed can no longer be read. Install has
 * to come before the first call of Instance.
 */
#include "crypto/AESByte.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

// The table must hold at least N elements, since copy_n does not check.
template <std::size_t N>
std::array<std::uint8_t, N> ToArray(const std::vector<std::uint8_t>& table) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(table.begin(), N, out.begin());
    return out;
}

// Whole blocks run with a fixed trip count and unaliased pointers, the shape the
// compiler vectorises even at -O2; the tail uses a prefix of the same tables,
// which keeps the phase because blocks are whole periods.
template <std::size_t BlockSize, typename Transform>
void ForEachBlock(std::span<std::uint8_t> bytes, const std::uint8_t* orBlock, const std::uint8_t* addBlock,
                  Transform transform) {
    std::uint8_t* data = bytes.data();
    std::size_t offset = 0;
    // A block is 3 * 5 * 64 = 960 bytes, so 2000 bytes run as two blocks and leave a tail of 80.
    for (; offset + BlockSize <= bytes.size(); offset += BlockSize)
        transform.template operator()<BlockSize>(data + offset, orBlock, addBlock, BlockSize);
    // Zero as the fixed size selects the run-time length, which is 0 when the data ends on a block
    // boundary.
    transform.template operator()<0>(data + offset, orBlock, addBlock, bytes.size() - offset);
}

struct Scramble {
    template <std::size_t Fixed>
    void operator()(std::uint8_t* __restrict data, const std::uint8_t* __restrict orBlock,
                    const std::uint8_t* __restrict addBlock, std::size_t length) const {
        const std::size_t n = Fixed ? Fixed : length;
        // The table named "or" is applied with XOR. The sum wraps at 256: 0xF0 with 0x0F and 0x05
        // becomes 0xFF, then 0x04.
        for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>((data[i] ^ orBlock[i]) + addBlock[i]);
    }
};

struct Unscramble {
    template <std::size_t Fixed>
    void operator()(std::uint8_t* __restrict data, const std::uint8_t* __restrict orBlock,
                    const std::uint8_t* __restrict addBlock, std::size_t length) const {
        const std::size_t n = Fixed ? Fixed : length;
        // Undoes the steps in reverse order: 0x04 minus 0x05 wraps to 0xFF, and XOR with 0x0F
        // gives 0xF0 again.
        for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>((data[i] - addBlock[i]) ^ orBlock[i]);
    }
};

std::optional<AESByte>& Installed() {
    static std::optional<AESByte> installed;
    return installed;
}

}  // namespace

const AESByte& AESByte::Instance() {
    const std::optional<AESByte>& installed = Installed();
    if (!installed) throw std::logic_error("no scrambler tables installed (the \"orNums\" and \"addNums\" settings)");
    return *installed;
}

void AESByte::Install(const Settings& settings) {
    // Both tables are read before emplace, so a missing setting leaves an earlier scrambler in
    // place.
    auto orTable = ToArray<orNumLen>(settings.ByteTable("orNums", orNumLen));
    auto addTable = ToArray<addNumLen>(settings.ByteTable("addNums", addNumLen));
    Installed().emplace(orTable, addTable);
}

AESByte::AESByte(std::span<const std::uint8_t, orNumLen> orTable, std::span<const std::uint8_t, addNumLen> addTable) {
    std::copy(orTable.begin(), orTable.end(), orNums_.begin());
    std::copy(addTable.begin(), addTable.end(), addNums_.begin());
    // Index 7 pairs orNums_[1] with addNums_[2]; the pairing repeats every 15 bytes, so each block
    // starts in the same phase.
    for (std::size_t i = 0; i < BlockSize; ++i) {
        orBlock_[i] = orNums_[i % orNumLen];
        addBlock_[i] = addNums_[i % addNumLen];
    }
}

void AESByte::Encrypt(std::span<std::uint8_t> bytes) const {
    ForEachBlock<BlockSize>(bytes, orBlock_.data(), addBlock_.data(), Scramble{});
}

void AESByte::Decrypt(std::span<std::uint8_t> bytes) const {
    ForEachBlock<BlockSize>(bytes, orBlock_.data(), addBlock_.data(), Unscramble{});
}

}  // namespace brindle
