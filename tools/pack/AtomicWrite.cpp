/*
 * Replaces files and directories by renaming finished data over the target. Both File overloads
 * share one routine that fills a temporary sibling, flushes it and renames it, while Directory
 * takes a tree its caller has already built. Siblings lie in the target's own folder because
 * rename cannot cross file systems.
 */
#include "AtomicWrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brindle {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

}  // namespace

AtomicWrite::Path AtomicWrite::Sibling(const Path& target, std::string_view tag) {
    Path name = target.filename();
    // For target out/a.txt, tag "new" and process 42 this gives out/.a.txt.new-42; the process id
    // keeps two running writers apart.
    return target.parent_path() / ("." + name.string() + "." + std::string(tag) + "-" + std::to_string(getpid()));
}

void AtomicWrite::File(const Path& target, std::span<const std::uint8_t> bytes) {
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    Path temp = Sibling(target, "new");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create", temp);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            Fail("cannot write", temp);
        }
        // write may take fewer bytes than asked, so the loop goes on from done.
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the target name does not reach disk ahead of its data.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        Fail("cannot flush", temp);
    }
    std::filesystem::rename(temp, target);
}

void AtomicWrite::File(const Path& target, std::string_view text) {
    File(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void AtomicWrite::Directory(const Path& finished, const Path& target) {
    if (!std::filesystem::exists(target)) {
        std::filesystem::rename(finished, target);
        return;
    }
    // Swapping keeps target valid throughout; the old tree ends up at `finished`.
    if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        Fail("cannot swap into place", target);
    }
    std::filesystem::remove_all(finished);
}

}  // namespace brindle
