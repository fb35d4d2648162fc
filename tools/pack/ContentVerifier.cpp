/*
 * Compares a content folder with the manifest inside it, printing a line for each difference and
 * returning their number.
 */
#include "ContentVerifier.h"

#include "platform/cli/UsageError.h"
#include "hotfix/UtilsManifest.h"

namespace brindle {

int ContentVerifier::Verify(const std::filesystem::path& dir, std::ostream& out) {
    if (!std::filesystem::is_directory(dir)) throw UsageError("--dir " + dir.string() + " is not a folder");
    // A missing folder or manifest is thrown as a usage error, so it cannot be mistaken for a
    // count of differences.
    std::filesystem::path manifest = dir / "manifest.txt";
    if (!std::filesystem::exists(manifest)) throw UsageError(manifest.string() + " does not exist");
    // What would turn the folder into the manifest's state: deletions are
    // extra files, modifications mismatches, additions missing files.
    auto diffs = UtilsManifest::DirectoryManifestDifferences(dir, manifest, dir, {"manifest.txt", "filesize.txt"});
    for (const auto& [key, operate] : diffs) {
        switch (operate) {
            case UtilsManifest::Operate::Delete: out << "extra " << key << '\n'; break;
            case UtilsManifest::Operate::Modify: out << "mismatch " << key << '\n'; break;
            case UtilsManifest::Operate::Add: out << "missing " << key << '\n'; break;
        }
    }
    // One stray file and one edited file give two lines and a result of 2; 0 means the folder
    // matches.
    return static_cast<int>(diffs.size());
}

}  // namespace brindle
