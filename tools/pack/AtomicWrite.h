#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace brindle {

// Writes that readers never see half done: the data goes to a sibling name
// first and is renamed into place once complete and flushed.
class AtomicWrite {
public:
    using Path = std::filesystem::path;

    AtomicWrite() = delete;

    static void File(const Path& target, std::span<const std::uint8_t> bytes);
    static void File(const Path& target, std::string_view text);
    // Puts a finished directory in place of target (swapping it with an
    // existing one in one step) and removes whatever target held before.
    static void Directory(const Path& finished, const Path& target);
    // A sibling of target for building its replacement.
    static Path Sibling(const Path& target, std::string_view tag);
};

}  // namespace brindle
