/*
 * Walks, copies, empties and removes directory trees and writes whole files. The tree operations
 * share two listing helpers that take a full snapshot of a directory before anything in it is
 * touched, and they recurse one directory at a time. Both CreateFile overloads end in
 * WriteNewFile, which reports stream errors as file-system exceptions like those the
 * std::filesystem calls throw.
 */
#include "hotfix/UtilsFile.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/log/Log.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Reads errno at the moment of the call, so call it straight after the failing operation, before
// anything else can change errno.
[[noreturn]] void ThrowFileError(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Listed up front, so that deleting entries never depends on how the platform
// iterates a directory that changes under it. A link to a directory counts as
// neither file nor subdirectory: walks and copies never follow one into
// another tree.
std::vector<fs::path> Files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        // is_directory() follows links, so a link to a directory is left out here, while a link
        // whose target is missing is listed as a file; CopyFile then skips it.
        if (!entry.is_directory()) files.push_back(entry.path());
    }
    return files;
}

std::vector<fs::path> Subdirectories(const fs::path& dir) {
    std::vector<fs::path> dirs;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_directory() && !entry.is_symlink()) dirs.push_back(entry.path());
    }
    return dirs;
}

// Absolute, without "." / ".." steps or a trailing separator, so "a/b/" and
// "a/./b" name the same directory and the parent of "b" is "a".
fs::path Normalized(const fs::path& path) {
    fs::path normal = fs::weakly_canonical(fs::absolute(path));
    // A path that does not exist yet can keep its trailing separator, which shows as an empty file
    // name. The root itself has no relative part and must stay as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

// From the last dot of the name on, dot included; "" for a name without a dot.
std::string ExtensionOf(const fs::path& file) {
    // "a.tar.gz" gives ".gz", and ".cfg" gives ".cfg", where path::extension() would give "".
    std::string name = file.filename().string();
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

void CreateParentDirectory(const fs::path& filePath) {
    fs::path parent = filePath.parent_path();
    if (!parent.empty()) fs::create_directories(parent);
}

void WriteNewFile(const fs::path& filePath, const char* data, std::size_t size) {
    // Removing the old file first means a link at this path is replaced, not written through. A
    // directory is left alone, even an empty one, and opening the stream then fails and throws.
    if (!fs::is_directory(filePath)) fs::remove(filePath);
    CreateParentDirectory(filePath);
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out) ThrowFileError("cannot create file", filePath);
    out.write(data, static_cast<std::streamsize>(size));
    out.flush();
    // Buffered bytes may fail to reach the file only at flush or close, so the state is tested
    // after both; a full disk would otherwise go unnoticed.
    out.close();
    if (!out) ThrowFileError("cannot write file", filePath);
}

}  // namespace

void UtilsFile::ClearDirectory(const Path& dir) {
    if (!fs::is_directory(dir)) return;
    // A read-only directory would refuse the deletions below.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    // The entries are copied into a vector before the first removal. An entry that is a link is
    // removed itself, and its target stays.
    for (const fs::directory_entry& entry : std::vector<fs::directory_entry>(
             fs::directory_iterator(dir), fs::directory_iterator())) {
        fs::remove_all(entry.path());
    }
}

void UtilsFile::DeleteDirectory(const Path& dir) {
    if (fs::is_directory(dir)) fs::remove_all(dir);
}

// Works from the deepest level up, and each nested call also climbs. With root/a/b empty, the call
// for b removes b and then a, and the outer call finds a gone and stops. dirPath must lie at or
// below rootPath, because only equality with the root ends a climb through empty directories.
void UtilsFile::ClearEmptyDir(const Path& dirPath, const Path& rootPath) {
    if (fs::is_directory(dirPath)) {
        for (const fs::path& sub : Subdirectories(dirPath)) ClearEmptyDir(sub, rootPath);
    }
    const fs::path root = Normalized(rootPath);
    fs::path dir = Normalized(dirPath);
    while (fs::is_directory(dir) && fs::is_empty(dir) && dir != root) {
        fs::remove(dir);
        dir = dir.parent_path();
    }
}

void UtilsFile::CopyDirectory(const Path& fromDir, const Path& toDir,
                              const std::set<std::string>& withoutExtensions) {
    if (!fs::is_directory(fromDir)) return;
    fs::create_directories(toDir);
    for (const fs::path& file : Files(fromDir)) {
        // The match is case-sensitive, and a set holding "" skips names without a dot.
        if (!withoutExtensions.contains(ExtensionOf(file))) CopyFile(file, toDir / file.filename());
    }
    for (const fs::path& sub : Subdirectories(fromDir)) {
        CopyDirectory(sub, toDir / sub.filename(), withoutExtensions);
    }
}

void UtilsFile::CopyFile(const Path& fromPath, const Path& toPath) {
    if (!fs::is_regular_file(fromPath)) return;
    CreateParentDirectory(toPath);
    fs::copy_file(fromPath, toPath, fs::copy_options::overwrite_existing);
}

void UtilsFile::CreateFile(const Path& filePath, std::string_view content) {
    WriteNewFile(filePath, content.data(), content.size());
}

void UtilsFile::CreateFile(const Path& filePath, std::span<const std::uint8_t> content) {
    WriteNewFile(filePath, reinterpret_cast<const char*>(content.data()), content.size());
}

void UtilsFile::WalkDirectory(const Path& fromPath, const Path& toPath, const WalkCallback& callback) {
    if (!fs::is_directory(fromPath)) return;
    callback(fromPath.string(), toPath.string());
    for (const fs::path& file : Files(fromPath)) {
        callback(file.string(), (toPath / file.filename()).string());
    }
    // A callback may have removed this directory, and listing it again would throw. Subdirectories
    // are listed only now, so changes the callbacks made to them are seen.
    if (!fs::is_directory(fromPath)) {
        Log::Warning("Directory is not exists, Directory path:" + fromPath.string());
        return;
    }
    for (const fs::path& sub : Subdirectories(fromPath)) {
        WalkDirectory(sub, toPath / sub.filename(), callback);
    }
}

}  // namespace brindle
