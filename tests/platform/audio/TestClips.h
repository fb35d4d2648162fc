#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brindle::test {

// The generated test clips (BRINDLE_TEST_CLIPS), whole or damaged.
inline std::vector<std::uint8_t> ReadClip(const std::string& name) {
    std::ifstream in(std::filesystem::path(BRINDLE_TEST_CLIPS) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Cut(const std::string& file, std::size_t keep) {
    auto bytes = ReadClip(file);
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// Every third byte after the first 64 flipped.
inline std::vector<std::uint8_t> Scribbled(const std::string& file) {
    auto bytes = ReadClip(file);
    for (std::size_t i = 64; i < bytes.size(); i += 3) bytes[i] ^= 0x5a;
    return bytes;
}

}  // namespace brindle::test
