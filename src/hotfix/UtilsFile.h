#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace brindle {

// Directory walking, copying and clearing, and whole-file writes for the
// content directories. A missing source is never an error: the operation does
// nothing. File-system errors (permissions, full disk) throw to the caller.
class UtilsFile {
public:
    using Path = std::filesystem::path;
    // Receives a source path and the matching target path.
    using WalkCallback = std::function<void(const std::string& a, const std::string& b)>;

    UtilsFile() = delete;

    // Empties dir and keeps it.
    static void ClearDirectory(const Path& dir);
    static void DeleteDirectory(const Path& dir);
    // Removes empty directories at and below dirPath, then empty ancestors of
    // dirPath up to but not including rootPath.
    static void ClearEmptyDir(const Path& dirPath, const Path& rootPath);
    // Copies the tree, skipping files whose extension (from the last dot of
    // the name on, dot included) is in withoutExtensions.
    static void CopyDirectory(const Path& fromDir, const Path& toDir,
                              const std::set<std::string>& withoutExtensions = {});
    // Creates the target's directory and replaces an existing target.
    static void CopyFile(const Path& fromPath, const Path& toPath);
    // Replaces any file at filePath; text is written as UTF-8 without a byte-order mark.
    static void CreateFile(const Path& filePath, std::string_view content);
    static void CreateFile(const Path& filePath, std::span<const std::uint8_t> content);
    // Pre-order: the directory itself, its files, then each subdirectory.
    static void WalkDirectory(const Path& fromPath, const Path& toPath, const WalkCallback& callback);
};

}  // namespace brindle
