#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace brindle {

class ManifestTable;

// Whether a content file read back from the live content directory is the one
// the updater verified: its hash must match its entry in the live manifest.
// A file that differs was changed after publishing and is not trusted.
class ContentCheck {
public:
    // The manifest of the live content as the updater already holds it once
    // its update has completed; null when there is none to ask.
    using Known = std::function<const ManifestTable*()>;

    explicit ContentCheck(std::filesystem::path contentDir, Known known = {});

    // Empty when the bytes are the ones the manifest names, else why not.
    std::string Mismatch(const std::string& key, std::span<const std::uint8_t> bytes) const;
    // The hash the live manifest names for the key; empty when it names none
    // (or cannot be read, which is logged).
    std::string Expected(const std::string& key) const;

private:
    std::filesystem::path contentDir_;
    Known known_;
};

}  // namespace brindle
