#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hotfix/StagedFlush.h"

namespace brindle {

// Moves verified staged files into the live content directory, on a worker
// thread. Files are renamed (staging and live share the data directory's file
// system), not copied: no second copy of the release is needed, and a kill at
// any point leaves each live file either old or new, never half written. The
// staged bytes are flushed before the first rename, and the moved entries
// before the manifest that names them replaces the old one. A folder the
// live directory lacks (all of them at a first start) moves in one rename
// when its staged copy holds only the keys' files.
class ContentPromoter {
public:
    ContentPromoter() = delete;

    // Empty on success, else which path failed and the system's reason. A
    // staged file that is already gone was moved by an earlier attempt, so
    // calling this again after a failure carries on where it stopped. The
    // manifest is replaced only when `replaceManifest` is set; the staging
    // directory is removed on success.
    static std::string Promote(const std::vector<std::string>& keys, const std::filesystem::path& staging,
                               const std::filesystem::path& live, bool replaceManifest);
    // As above, with the staged files' flush as the caller knows it is still
    // needed (the files it had written to the disk already left out).
    static std::string Promote(const std::vector<std::string>& keys, const std::filesystem::path& staging,
                               const std::filesystem::path& live, bool replaceManifest,
                               const StagedFlush::Pending& flush);
};

}  // namespace brindle
