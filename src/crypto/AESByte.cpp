#include "crypto/AESByte.h"

#include <algorithm>

#include "platform/settings/Settings.h"

namespace brindle {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> ToArray(const std::vector<std::uint8_t>& table) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(table.begin(), N, out.begin());
    return out;
}

// One block at a time over fixed-size arrays; the tail uses a prefix of the
// same block, which keeps the phase because blocks are whole periods.
template <typename Transform>
void ForEachBlock(std::span<std::uint8_t> bytes, std::size_t blockSize, Transform transform) {
    std::size_t offset = 0;
    for (; offset + blockSize <= bytes.size(); offset += blockSize) transform(bytes.data() + offset, blockSize);
    if (offset < bytes.size()) transform(bytes.data() + offset, bytes.size() - offset);
}

}  // namespace

const AESByte& AESByte::Instance() {
    static const AESByte instance = [] {
        const Settings& settings = Settings::Current();
        auto orTable = ToArray<orNumLen>(settings.ByteTable("orNums", orNumLen));
        auto addTable = ToArray<addNumLen>(settings.ByteTable("addNums", addNumLen));
        return AESByte(orTable, addTable);
    }();
    return instance;
}

AESByte::AESByte(std::span<const std::uint8_t, orNumLen> orTable, std::span<const std::uint8_t, addNumLen> addTable) {
    std::copy(orTable.begin(), orTable.end(), orNums_.begin());
    std::copy(addTable.begin(), addTable.end(), addNums_.begin());
    for (std::size_t i = 0; i < BlockSize; ++i) {
        orBlock_[i] = orNums_[i % orNumLen];
        addBlock_[i] = addNums_[i % addNumLen];
    }
}

void AESByte::Encrypt(std::span<std::uint8_t> bytes) const {
    const std::uint8_t* orBlock = orBlock_.data();
    const std::uint8_t* addBlock = addBlock_.data();
    ForEachBlock(bytes, BlockSize, [=](std::uint8_t* data, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            data[i] = static_cast<std::uint8_t>((data[i] ^ orBlock[i]) + addBlock[i]);
    });
}

void AESByte::Decrypt(std::span<std::uint8_t> bytes) const {
    const std::uint8_t* orBlock = orBlock_.data();
    const std::uint8_t* addBlock = addBlock_.data();
    ForEachBlock(bytes, BlockSize, [=](std::uint8_t* data, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            data[i] = static_cast<std::uint8_t>((data[i] - addBlock[i]) ^ orBlock[i]);
    });
}

}  // namespace brindle
