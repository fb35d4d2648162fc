#include "hotfix/ContentPromoter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

using Keys = std::vector<const std::string*>;

// The shallowest folder of the key that the live directory does not have
// ("" when it has them all); `missing` remembers each folder's answer.
std::string NewFolder(std::string_view key, const fs::path& live, std::unordered_map<std::string, bool>& missing) {
    for (std::size_t slash = key.find('/'); slash != std::string_view::npos; slash = key.find('/', slash + 1)) {
        auto [known, added] = missing.try_emplace(std::string(key.substr(0, slash)), false);
        if (added) {
            std::error_code ec;
            known->second = !fs::exists(live / known->first, ec) && !ec;
        }
        if (known->second) return known->first;
    }
    return "";
}

// Whether the staged folder holds exactly the keys' files, nothing left over
// from another release: then it can move whole.
bool HoldsOnly(const fs::path& staging, const std::string& name, const Keys& keys) {
    std::unordered_set<std::string_view> wanted;
    for (const std::string* key : keys) wanted.insert(*key);
    const fs::path folder = staging / name;
    // Where the key starts in a path below the folder.
    const std::size_t base = folder.native().size() - name.size();
    std::size_t files = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        const std::string_view key = std::string_view(it->path().native()).substr(base);
        if (!it->is_regular_file(ec) || !wanted.contains(key)) return false;
        ++files;
    }
    return !ec && files == keys.size();
}

// Moves the new folders that are staged whole in one rename each; the keys
// of the rest are left in `single` to be moved file by file.
std::string MoveNewFolders(const std::vector<std::string>& keys, const fs::path& staging, const fs::path& live,
                           std::set<fs::path>& touched, Keys& single) {
    std::unordered_map<std::string, bool> missing;
    std::map<std::string, Keys> groups;
    for (const std::string& key : keys) {
        std::string folder = NewFolder(key, live, missing);
        if (folder.empty()) {
            single.push_back(&key);
        } else {
            groups[std::move(folder)].push_back(&key);
        }
    }
    for (const auto& [folder, members] : groups) {
        if (!HoldsOnly(staging, folder, members)) {
            single.insert(single.end(), members.begin(), members.end());
            continue;
        }
        if (std::string error = MoveInto(staging / folder, live / folder); !error.empty()) return error;
        // The rename changed the new parent's entries and the moved folder's
        // own link to its parent; the folders inside it are as they were when
        // the staged bytes were flushed.
        touched.insert((live / folder).parent_path());
        touched.insert(live / folder);
    }
    return "";
}

}  // namespace

std::string ContentPromoter::Promote(const std::vector<std::string>& keys, const fs::path& staging,
                                     const fs::path& live, bool replaceManifest) {
    return Promote(keys, staging, live, replaceManifest, {StagedFlush::For(staging), keys});
}

std::string ContentPromoter::Promote(const std::vector<std::string>& keys, const fs::path& staging,
                                     const fs::path& live, bool replaceManifest, const StagedFlush::Pending& flush) {
    std::error_code ec;
    // The staged bytes reach the disk before any rename.
    if (fs::is_directory(staging, ec)) {
        std::string error = StagedFlush::Flush(flush.method, flush.keys, staging);
        if (!error.empty()) return error;
    }
    // Folders whose entries changed: synced before the manifest names their files.
    std::set<fs::path> touched;
    // A folder the live content lacks (all of it at a first start) moves in one rename.
    Keys single;
    if (std::string error = MoveNewFolders(keys, staging, live, touched, single); !error.empty()) return error;
    for (const std::string* key : single) {
        fs::path from = staging / *key;
        if (!fs::exists(from, ec)) continue;
        fs::path to = live / *key;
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
