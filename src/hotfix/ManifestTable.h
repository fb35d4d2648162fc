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
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }
    // The text as it was given, byte-order mark and all.
    const std::string& Text() const { return text_; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    // The slot that holds the key's entry, or the empty one where it would go.
    std::size_t Slot(std::string_view key) const;
    void Reserve(std::size_t entries);

    std::string text_;
    // Keys and values written with escapes, unescaped; a deque never moves them.
    std::deque<std::string> unescaped_;
    Entries entries_;
    // Entry number + 1 per slot, 0 for an empty one; at most half full.
    std::vector<std::uint32_t> slots_;
};

}  // namespace brindle
