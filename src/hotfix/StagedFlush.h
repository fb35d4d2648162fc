#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// Makes the staged files' bytes durable before the renames that promote them.
//
// A flush of the whole file system (syncfs) also waits for every other
// program's unwritten data on it, seconds on a busy disk. Where the file
// system commits its metadata as one ordered whole, waiting for the staged
// files' own write-back is enough: ext4 with a journal (data=ordered or
// data=writeback) and f2fs. There the directory flushes that follow the
// renames commit every earlier metadata change and flush the device's cache,
// so a commit that shows a moved file also holds its blocks:
// - ext4: all metadata changes join one running journal transaction and the
//   transactions commit in order; a directory's fsync commits the one that
//   last changed it (the rename), so every earlier one too (the staged files'
//   block allocations and sizes, made when their write-back ran), and the
//   commit record is written after a cache flush. A page leaves write-back
//   only after its extent is marked written, so the wait covers that too.
// - f2fs: a directory's fsync always writes a checkpoint, which holds every
//   dirty node (the files' block addresses and sizes) and is written after a
//   cache flush.
// ext4 without a journal orders nothing: a folder's flush writes that folder
// alone, not the inodes (sizes, block maps) of the files in it. There each
// staged file is flushed itself (fdatasync: its bytes, its inode, and the
// entries of the new folders above it), on the download writer's workers as
// each file is complete, overlapped with the other transfers; only staged
// files the pass did not download are flushed here.
// With data=journal, on any other file system, or when the mount cannot be
// read, the whole file system is flushed.
class StagedFlush {
public:
    StagedFlush() = delete;

    enum class Method { WholeFileSystem, OwnWriteBack, EachFile };

    // What a promotion still has to flush: how, and (unless the whole file
    // system) which staged keys.
    struct Pending {
        Method method = Method::WholeFileSystem;
        std::vector<std::string> keys;
    };

    // statfs magic numbers.
    static constexpr std::uint64_t kExt4Magic = 0xEF53;
    static constexpr std::uint64_t kF2fsMagic = 0xF2F52010;

    // The method for a file system of statfs `type`; `ext4Options` is its
    // /proc/fs/ext4/DEVICE/options text (only read for ext4).
    static Method ForFileSystem(std::uint64_t type, std::string_view ext4Options);
    // The method for the file system that holds `path`.
    static Method For(const std::filesystem::path& path);

    // Where each file is flushed itself, a pass of more files flushes the
    // whole file system once instead: each file's flush also flushes the
    // device's cache (about 0.6 ms a file here, so 2,000 files took longer
    // than one flush of a quiet disk), while the whole flush waits for every
    // other program's unwritten data (seconds on a busy disk).
    static constexpr int kEachFileMost = 256;
    // The method for a pass of `files` downloads on a file system whose method is `fileSystem`.
    static Method ForPass(Method fileSystem, int files);

    // Empty on success, else which path failed and why. Keys without a
    // staged file are skipped (moved by an earlier attempt). EachFile also
    // flushes the folders from each file's up to `staging`: a file staged by
    // an earlier process may have been written without its entry.
    static std::string Flush(Method method, const std::vector<std::string>& keys,
                             const std::filesystem::path& staging);
};

}  // namespace brindle
