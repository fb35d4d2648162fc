#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefsEdit.h"
#include "platform/prefs/PrefsValue.h"

namespace brindle {

// What a Save hands to the disk: optionally "delete every key" first, then
// the keys set or deleted since, each with only its last value, then the
// edits made in place to string values since, in order: each key's edits
// apply to what its row leaves or, without a row, to the value it had
// before these changes. Absorbing a later set of changes gives the changes
// of both Saves together, so Saves that wait for the disk become one
// transaction that leaves the file as the last of them would.
class PrefsChanges {
public:
    // nullopt: the key is deleted.
    using Rows = std::map<std::string, std::optional<PrefsValue>, std::less<>>;
    using Edits = std::map<std::string, std::vector<PrefsEdit>, std::less<>>;

    void Set(std::string_view key, PrefsValue value);
    void Delete(std::string_view key);
    void DeleteAll();
    // The key must hold a string when the edit is applied.
    void Edit(std::string_view key, PrefsEdit edit);
    // Takes everything `later` holds, leaving it empty; the room of a key
    // it edited is kept there for its next edits, so that a store editing
    // one key Save after Save allocates nothing for it.
    void Absorb(PrefsChanges& later);
    void Absorb(PrefsChanges&& later) { Absorb(later); }

    bool Empty() const { return !deletesAll_ && rows_.empty() && edits_.empty(); }
    bool DeletesAll() const { return deletesAll_; }
    const Rows& Changed() const { return rows_; }
    const Edits& Edited() const { return edits_; }

private:
    // An edited key's map node, emptied, for the next key edited; a copy
    // of the changes starts without one.
    struct Spare {
        Edits::node_type node;
        Spare() = default;
        Spare(const Spare&) {}
        Spare& operator=(const Spare&) { return *this; }
        Spare(Spare&&) = default;
        Spare& operator=(Spare&&) = default;
    };

    void Put(std::string_view key, std::optional<PrefsValue> value);
    Edits::iterator NewEdited(std::string_view key);
    void Clear();

    bool deletesAll_ = false;
    Rows rows_;
    Edits edits_;
    Spare spare_;
};

}  // namespace brindle
