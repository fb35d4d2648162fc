#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// A manifest (a JSON object from content path to SHA-1 text) read for the
// updater in one block: keys and hashes are views of the manifest's own text,
// found through an open-addressed index, so 100,000 entries cost three
// allocations instead of 200,000 small strings and their hash nodes. It reads
// what UtilsManifest::ParseManifest reads and refuses what it refuses: a
// leading UTF-8 byte-order mark is dropped, a value that is not a string is
// refused, and a key given twice keeps its first place and its last value.
// Move-only: the views point into the text it owns.
class ManifestTable {
public:
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    using Entries = std::vector<Entry>;

    ManifestTable() = default;
    ManifestTable(ManifestTable&&) noexcept = default;
    ManifestTable& operator=(ManifestTable&&) noexcept = default;
    ManifestTable(const ManifestTable&) = delete;
    ManifestTable& operator=(const ManifestTable&) = delete;

    // Throws JsonError when the text is not a JSON object whose values are strings.
    static ManifestTable Parse(std::string text);

    // The value of the key; null when the manifest does not name it.
    const std::string_view* Find(std::string_view key) const;
    // The entry's place in the order of the text; npos when not named.
    std::size_t Position(std::string_view key) const;
    // Position() of every key of `other`, in its order: the look-ups overlap
    // their reads from memory, several times quicker than one by one.
    std::vector<std::size_t> PositionsOf(const ManifestTable& other) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }
    // The text as it was given, byte-order mark and all.
    const std::string& Text() const { return text_; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    static std::uint64_t Hash(std::string_view key);
    // Builds the index and folds duplicate keys.
    void Index();
    // The slot that holds the key's entry, or the empty one where it would go.
    std::size_t Slot(std::string_view key, std::uint64_t hash) const;

    std::string text_;
    // Keys and values written with escapes, unescaped; a deque never moves them.
    std::deque<std::string> unescaped_;
    Entries entries_;
    // Per slot: entry number + 1 in the low bits (0: empty), the key's hash
    // in the high ones; at most half full.
    static constexpr std::uint64_t kPlaceMask = 0xFFFFFFFFull;
    std::vector<std::uint64_t> slots_;
    // Each entry's Hash(), in the order of the entries.
    std::vector<std::uint64_t> hashes_;
};

}  // namespace brindle
