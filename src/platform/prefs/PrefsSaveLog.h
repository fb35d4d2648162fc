#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefsChanges.h"
#include "platform/prefs/PrefsValue.h"

namespace brindle {

// The file beside a store that holds every Save not yet known to be
// committed, so that a Save survives the process being killed before the
// writer thread commits it. A record is written with one plain write() and
// no sync: once it returns the bytes belong to the kernel, which writes them
// out even if the process dies. Each record stands alone (a checksummed
// header and the changes of one Save), so a record cut short by a kill in
// the middle of its write is found and dropped, with everything after it.
//
// A string edited in place is recorded as its edits once the log holds its
// whole value (written whole the first time after the log is emptied, cut or
// compacted), so a Save costs the bytes it changes. The log therefore never
// holds edits to a value it does not hold itself: replaying it gives the same
// result whatever part of it the store file has committed already.
//
// Every failure throws std::system_error naming the step and the file. Not
// thread-safe: the store's writer guards it with its own lock.
class PrefsSaveLog {
public:
    // The whole records of the file, in order, up to the first that is cut
    // short or damaged (a Save that never returned).
    struct Contents {
        std::vector<PrefsChanges> records;
        bool droppedTail = false;
    };

    // Opens or creates the file.
    explicit PrefsSaveLog(std::filesystem::path file);
    ~PrefsSaveLog();
    PrefsSaveLog(const PrefsSaveLog&) = delete;
    PrefsSaveLog& operator=(const PrefsSaveLog&) = delete;

    using KeySet = std::set<std::string, std::less<>>;

    // Records one Save; `current` holds the store's values after it, where
    // a key edited in place is read whole when the log needs it so.
    void Append(const PrefsChanges& changes, const PrefsRows& current);
    // The same, unless the log would then hold `limit` bytes or more; answers
    // the bytes added, 0 when it added nothing.
    std::size_t AppendBelow(const PrefsChanges& changes, const PrefsRows& current, std::uint64_t limit);
    // Replaces the file's records with one: the newest change of each key
    // over layers, oldest first, every key whole (an edited one as it stands
    // in `current`). It is written to a new file that then replaces this
    // one, so a kill at any moment leaves either the old log or the new one
    // whole.
    void Replace(std::span<const PrefsChanges* const> layers, const PrefsRows& current);
    // Whether a record since the log was last emptied or compacted holds
    // edits; such a log must not be cut at a record boundary (DropFront).
    bool HoldsEdits() const { return holdsEdits_; }
    Contents Read() const;
    void Truncate();
    // Keeps only the records from byte `offset` on, which must hold no
    // edits (HoldsEdits() false). They go to a new file
    // that then replaces this one, so a kill at any moment leaves either the
    // old log or the new one whole.
    void DropFront(std::uint64_t offset);
    // The bytes in the file: where the next record will start.
    std::uint64_t Size() const { return size_; }
    // Removes the file, best effort, for a store that goes on without it:
    // records left behind would replay over later commits at the next open.
    void Discard() noexcept;
    const std::filesystem::path& File() const { return file_; }

private:
    [[noreturn]] void Fail(const char* step) const;
    // Writes all of bytes to fd; answers how many that was.
    std::uint64_t WriteAll(int fd, std::string_view bytes, const char* step) const;
    void Forget();

    std::filesystem::path file_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // The keys whose whole value (or deletion) a record in the file holds.
    KeySet whole_;
    bool holdsEdits_ = false;
    // The bytes of the record being written, kept for the next one.
    std::string record_;
};

}  // namespace brindle
