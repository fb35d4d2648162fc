#include "hotfix/ContentPromoter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

namespace brindle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest = "manifest.txt";

std::string Describe(const fs::path& path, std::error_code ec) { return path.string() + ": " + ec.message(); }

// Flushes a file's bytes, or a directory's entries, to the disk.
std::error_code Sync(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    std::error_code ec;
    if (::fsync(fd) != 0) ec = {errno, std::generic_category()};
    ::close(fd);
    return ec;
}

std::string MoveInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) return Describe(to.parent_path(), ec);
    fs::rename(from, to, ec);
    return ec ? Describe(to, ec) : "";
}

}  // namespace

std::string ContentPromoter::Promote(const std::vector<std::string>& keys, const fs::path& staging,
                                     const fs::path& live, bool replaceManifest) {
    std::error_code ec;
    // Every staged file was flushed when it was hashed for its verification.
    // Folders whose entries changed: synced before the manifest names their files.
    std::set<fs::path> touched;
    for (const std::string& key : keys) {
        fs::path from = staging / key;
        if (!fs::exists(from, ec)) continue;
        fs::path to = live / key;
        if (std::string error = MoveInto(from, to); !error.empty()) return error;
        touched.insert(to.parent_path());
    }
    for (const fs::path& dir : touched) {
        if (auto sync = Sync(dir)) return Describe(dir, sync);
    }
    // A staged manifest already gone was moved by an earlier attempt.
    fs::path manifest = staging / kManifest;
    if (replaceManifest && fs::exists(manifest, ec)) {
        if (auto sync = Sync(manifest)) return Describe(manifest, sync);
        if (std::string error = MoveInto(manifest, live / kManifest); !error.empty()) return error;
        if (auto sync = Sync(live)) return Describe(live, sync);
    }
    // What is left in staging is no longer needed; failing to remove it harms nothing.
    fs::remove_all(staging, ec);
    return "";
}

}  // namespace brindle
