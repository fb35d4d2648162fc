#include "hotfix/StagedFlush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace brindle {
namespace {

namespace fs = std::filesystem;

std::string Describe(const fs::path& path, int error) {
    return path.string() + ": " + std::generic_category().message(error);
}

// The options the kernel shows for the ext4 file system on device `device`; "" when unreadable.
std::string Ext4Options(dev_t device) {
    std::error_code ec;
    fs::path block = fs::read_symlink(
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)), ec);
    if (ec || block.filename().empty()) return "";
    std::ifstream in(fs::path("/proc/fs/ext4") / block.filename() / "options");
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : "";
}

// Whether the options list `option` as one whole line.
bool Lists(std::string_view options, std::string_view option) {
    for (std::size_t start = 0; start < options.size();) {
        std::size_t end = options.find('\n', start);
        if (end == std::string_view::npos) end = options.size();
        if (options.substr(start, end - start) == option) return true;
        start = end + 1;
    }
    return false;
}

int WholeFileSystem(const fs::path& staging) {
    int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Waits until the file's bytes have been written to the device (started
// earlier by the hasher, so mostly done); ENOENT when it is not there.
int OwnWriteBack(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    int error = ::sync_file_range(fd, 0, 0, kWriteAndWait) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

StagedFlush::Method StagedFlush::ForFileSystem(std::uint64_t type, std::string_view ext4Options) {
    if (type == kF2fsMagic) return Method::OwnWriteBack;
    // Without a journal the kernel lists no data mode, and data=journal writes data through the journal.
    bool journaled = Lists(ext4Options, "data=ordered") || Lists(ext4Options, "data=writeback");
    return type == kExt4Magic && journaled ? Method::OwnWriteBack : Method::WholeFileSystem;
}

StagedFlush::Method StagedFlush::For(const fs::path& path) {
    struct statfs fileSystem {};
    struct stat status {};
    if (::statfs(path.c_str(), &fileSystem) != 0 || ::stat(path.c_str(), &status) != 0) return Method::WholeFileSystem;
    auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fileSystem.f_type));
    return ForFileSystem(type, type == kExt4Magic ? Ext4Options(status.st_dev) : "");
}

std::string StagedFlush::Flush(Method method, const std::vector<std::string>& keys, const fs::path& staging) {
    if (method == Method::WholeFileSystem) {
        int error = WholeFileSystem(staging);
        return error ? Describe(staging, error) : "";
    }
    for (const std::string& key : keys) {
        fs::path file = staging / key;
        int error = OwnWriteBack(file);
        if (error && error != ENOENT) return Describe(file, error);
    }
    return "";
}

}  // namespace brindle
