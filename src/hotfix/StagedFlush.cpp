#include "hotfix/StagedFlush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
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

// Whether one of the options' lines satisfies `test`.
template <class Test>
bool AnyLine(std::string_view options, Test test) {
    for (std::size_t start = 0; start < options.size();) {
        std::size_t end = options.find('\n', start);
        if (end == std::string_view::npos) end = options.size();
        if (test(options.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

bool Lists(std::string_view options, std::string_view option) {
    return AnyLine(options, [option](std::string_view line) { return line == option; });
}

// Opens `path` for reading and runs `call` on it; errno of the open or the call, 0 when both succeed.
template <typename Call>
int OnOpened(const fs::path& path, Call call) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = call(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int WholeFileSystem(const fs::path& staging) {
    return OnOpened(staging, [](int fd) { return ::syncfs(fd); });
}

// Waits until the file's bytes have been written to the device (started
// earlier by the download writer, so mostly done); ENOENT when it is not there.
int OwnWriteBack(const fs::path& file) {
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    return OnOpened(file, [](int fd) { return ::sync_file_range(fd, 0, 0, kWriteAndWait); });
}

// A file's bytes and inode, or a folder's entries, on the disk.
int DataSync(const fs::path& path) {
    return OnOpened(path, [](int fd) { return ::fdatasync(fd); });
}

std::string EachFile(const std::vector<std::string>& keys, const fs::path& staging) {
    std::set<fs::path> folders;
    for (const std::string& key : keys) {
        fs::path file = staging / key;
        int error = DataSync(file);
        if (error == ENOENT) continue;
        if (error) return Describe(file, error);
        for (fs::path folder = file.parent_path(); folder.native().size() >= staging.native().size();
             folder = folder.parent_path()) {
            if (!folders.insert(folder).second) break;
        }
    }
    for (const fs::path& folder : folders) {
        if (int error = DataSync(folder)) return Describe(folder, error);
    }
    return "";
}

}  // namespace

StagedFlush::Method StagedFlush::ForFileSystem(std::uint64_t type, std::string_view ext4Options) {
    if (type == kF2fsMagic) return Method::OwnWriteBack;
    if (type != kExt4Magic || ext4Options.empty()) return Method::WholeFileSystem;
    // data=journal writes data through the journal: the write-back wait says nothing there.
    if (Lists(ext4Options, "data=ordered") || Lists(ext4Options, "data=writeback")) return Method::OwnWriteBack;
    // Without a journal the kernel lists no data mode.
    bool dataMode = AnyLine(ext4Options, [](std::string_view line) { return line.starts_with("data="); });
    return dataMode ? Method::WholeFileSystem : Method::EachFile;
}

StagedFlush::Method StagedFlush::For(const fs::path& path) {
    struct statfs fileSystem {};
    struct stat status {};
    if (::statfs(path.c_str(), &fileSystem) != 0 || ::stat(path.c_str(), &status) != 0) return Method::WholeFileSystem;
    auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fileSystem.f_type));
    return ForFileSystem(type, type == kExt4Magic ? Ext4Options(status.st_dev) : "");
}

StagedFlush::Method StagedFlush::ForPass(Method fileSystem, int files) {
    return fileSystem == Method::EachFile && files > kEachFileMost ? Method::WholeFileSystem : fileSystem;
}

std::string StagedFlush::Flush(Method method, const std::vector<std::string>& keys, const fs::path& staging) {
    if (method == Method::WholeFileSystem) {
        int error = WholeFileSystem(staging);
        return error ? Describe(staging, error) : "";
    }
    if (method == Method::EachFile) return EachFile(keys, staging);
    for (const std::string& key : keys) {
        fs::path file = staging / key;
        int error = OwnWriteBack(file);
        if (error && error != ENOENT) return Describe(file, error);
    }
    return "";
}

}  // namespace brindle
