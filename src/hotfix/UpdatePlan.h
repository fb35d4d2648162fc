#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "hotfix/ManifestTable.h"
#include "hotfix/UtilsManifest.h"
#include "platform/json/Json.h"

namespace brindle {

// What one comparison of the server's manifest with the live one decided,
// made on a worker thread so that a manifest of a million entries never holds
// up a frame: the parsed manifest, the differences (and their log text), the
// deletions already applied to the live content, and which files to fetch.
class UpdatePlan {
public:
    enum class Outcome {
        Ready,
        // The downloaded manifest is not a JSON object of strings.
        ManifestInvalid,
        // The live manifest is there but is not a JSON object of strings.
        LiveInvalid,
        // Reading or writing on this device failed (message in `error`).
        LocalFailure,
    };

    // Parses `manifestText` (a leading UTF-8 byte-order mark dropped),
    // compares the live manifest in `live` with it, writes it as the staged
    // manifest in `staging` when anything differs, applies the deletions to
    // `live`, and lists the staged files already present. Never throws.
    static UpdatePlan Prepare(std::string manifestText, const std::filesystem::path& live,
                              const std::filesystem::path& staging);

    Outcome outcome = Outcome::Ready;
    std::string error;
    ManifestTable tempmd5s;
    UtilsManifest::Differences diffs;
    std::string diffsText;
    // Modify and Add keys safe to use as paths, in the order of diffs.
    std::vector<std::string> staged;
    // Those of `staged` that already have a file in the staging directory.
    std::vector<std::string> existing;
    // Keys that would reach outside the content root.
    std::vector<std::string> refused;

private:
    // Differences from the live manifest (none: no live manifest) to tempmd5s.
    void Compare(std::future<ManifestTable>& liveTable);
    void Sort(const std::filesystem::path& live, const std::filesystem::path& staging);
};

}  // namespace brindle
