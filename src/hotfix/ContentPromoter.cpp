#include "hotfix/ContentPromoter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brindle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest = "manifest.txt";

std::string Describe(const fs::path& path, std::error_code ec) { return path.string() + ": " + ec.message(); }

// Flushes everything written on the file system that holds `path`.
std::error_code SyncFileSystem(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    std::error_code ec;
    if (::syncfs(fd) != 0) ec = {errno, std::generic_category()};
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
    if (fs::is_directory(staging, ec)) {
        if (auto sync = SyncFileSystem(staging)) return Describe(staging, sync);
    }
    for (const std::string& key : keys) {
        fs::path from = staging / key;
        if (!fs::exists(from, ec)) continue;
        if (std::string error = MoveInto(from, live / key); !error.empty()) return error;
    }
    // A staged manifest already gone was moved by an earlier attempt.
    if (replaceManifest && fs::exists(staging / kManifest, ec)) {
        fs::create_directories(live, ec);
        if (ec) return Describe(live, ec);
        if (auto sync = SyncFileSystem(live)) return Describe(live, sync);
        if (std::string error = MoveInto(staging / kManifest, live / kManifest); !error.empty()) return error;
        if (auto sync = SyncFileSystem(live)) return Describe(live, sync);
    }
    // What is left in staging is no longer needed; failing to remove it harms nothing.
    fs::remove_all(staging, ec);
    return "";
}

}  // namespace brindle
