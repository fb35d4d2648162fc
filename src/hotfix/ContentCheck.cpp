/*
 * Compares the hash of bytes in memory with the one a manifest records under the same key.
 * Expected prefers the manifest that known_ supplies and otherwise parses manifest.txt anew on
 * that call; Mismatch hashes the bytes and turns the outcome into text.
 */
#include "hotfix/ContentCheck.h"

#include <exception>
#include <optional>
#include <utility>

#include "hotfix/ManifestTable.h"
#include "hotfix/UtilsHash.h"
#include "hotfix/UtilsManifest.h"
#include "platform/log/Log.h"

namespace brindle {
namespace {

// Reading and parsing share the try, so an exception from either ends as a log line and nullopt.
std::optional<ManifestTable> LiveManifest(const std::filesystem::path& contentDir) {
    try {
        return ManifestTable::Parse(UtilsManifest::ReadText(contentDir / "manifest.txt"));
    } catch (const std::exception& error) {
        Log::Error(std::string("script assembly check: no readable manifest: ") + error.what());
        return std::nullopt;
    }
}

std::string ManifestEntry(const ManifestTable& manifest, const std::string& key) {
    const std::string_view* entry = manifest.Find(key);
    // Copied, so that the result outlives a manifest that is local to Expected.
    return entry ? std::string(*entry) : std::string();
}

}  // namespace

ContentCheck::ContentCheck(std::filesystem::path contentDir, Known known)
    : contentDir_(std::move(contentDir)), known_(std::move(known)) {}

std::string ContentCheck::Expected(const std::string& key) const {
    // The updater parsed this manifest once already; the file is read only without it.
    if (const ManifestTable* known = known_ ? known_() : nullptr) return ManifestEntry(*known, key);
    const std::optional<ManifestTable> manifest = LiveManifest(contentDir_);
    return manifest ? ManifestEntry(*manifest, key) : std::string();
}

std::string ContentCheck::Mismatch(const std::string& key, std::span<const std::uint8_t> bytes) const {
    const std::string expected = Expected(key);
    // An unreadable manifest also arrives here as an empty hash, so it counts as a mismatch.
    if (expected.empty()) return "no manifest entry for " + key;
    const std::string actual = UtilsHash::Get(bytes);
    if (actual != expected) return key + " is " + actual + ", the manifest says " + expected;
    return "";
}

}  // namespace brindle
