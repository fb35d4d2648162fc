#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefsChanges.h"
#include "platform/prefs/PrefsEdit.h"
#include "platform/prefs/PrefsValue.h"

namespace brindle {

class PrefsWriter;

// The persistent key-value store for small strings, integers and floats.
//
// A key holds one value of one type: a Get of another type answers the
// fallback, and a Set replaces both value and type. The whole store is read
// into memory at open and Gets answer from there, so one file has one store
// object at a time. Writes are visible to Gets at once.
//
// Save() does not wait for the disk. It writes the changes since the last
// Save to the store's save log (a file beside it, with no sync) and hands
// them to the store's writer thread, which commits them in one durable
// SQLite transaction at the next StartCommit (the engine calls it at the end
// of every frame), or once enough Saves pile up; all Saves waiting then go
// into one transaction. So:
// - once Save() returns, its values survive the process being killed, even
//   with SIGKILL: the next open commits what the log holds before reading;
// - an OS crash or power loss before the writer's commit may lose the Saves
//   since the last commit (a frame's worth in the shell), but never damages the store or keeps part of a Save: the file
//   holds the values as of some Save.
// WaitForSaved() returns once every Save so far is committed to the SQLite
// file; closing the store waits the same way. Writes not saved are discarded
// at close or when the process dies.
//
// Nothing here throws past the constructor's caller: a damaged store file is
// moved aside (with its save log) and replaced by an empty one, a store that
// cannot be created at all keeps its values in memory, a save log that
// cannot be used is logged once and the store goes on without it (Saves are
// then safe once committed), and a failed commit is logged as one error line
// at the next call into the store (or at close), its writes then going out
// again with the next Save. Main thread only.
class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    // Changes the string value of key in place by edits, in order, when it
    // holds a string of `size` bytes; false, changing nothing, otherwise. The
    // next Save then writes about the edited bytes rather than the whole
    // value (a long queue text that grows at one end and shrinks at the other).
    // The edits' texts are moved out; the vector and its room stay the caller's.
    bool EditString(std::string_view key, std::size_t size, std::vector<PrefsEdit>&& edits);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Records every write since the last Save in the save log and hands them
    // to the writer thread.
    void Save();
    // Has the writer thread commit every Save so far; does not wait. Saves
    // do not wake it themselves, so that a Save costs no thread hand-over.
    void StartCommit();
    // Blocks until every Save so far is committed (or has failed and is logged).
    void WaitForSaved();
    const std::filesystem::path& File() const;

private:
    template <typename T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, PrefsValue value);
    void ReportFailures() const;

    std::filesystem::path file_;
    PrefsRows values_;
    PrefsChanges unsaved_;
    std::unique_ptr<PrefsWriter> writer_;
};

}  // namespace brindle
