#include "platform/prefs/PrefsChanges.h"

#include <iterator>
#include <utility>

namespace brindle {

void PrefsChanges::Set(std::string_view key, PrefsValue value) {
    Put(key, std::move(value));
}

void PrefsChanges::Delete(std::string_view key) {
    Put(key, std::nullopt);
}

void PrefsChanges::DeleteAll() {
    deletesAll_ = true;
    rows_.clear();
    edits_.clear();
}

void PrefsChanges::Edit(std::string_view key, PrefsEdit edit) {
    auto it = edits_.find(key);
    if (it == edits_.end()) it = edits_.emplace(std::string(key), std::vector<PrefsEdit>()).first;
    it->second.push_back(std::move(edit));
}

void PrefsChanges::Absorb(PrefsChanges later) {
    // A later "delete every key" wipes whatever came before it.
    if (Empty() || later.deletesAll_) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.rows_) Put(key, std::move(value));
    for (auto& [key, edits] : later.edits_) {
        auto it = edits_.find(key);
        if (it == edits_.end()) {
            edits_.emplace(key, std::move(edits));
        } else {
            it->second.insert(it->second.end(), std::make_move_iterator(edits.begin()),
                              std::make_move_iterator(edits.end()));
        }
    }
}

void PrefsChanges::Put(std::string_view key, std::optional<PrefsValue> value) {
    // A new value replaces whatever edits came before it.
    if (auto edited = edits_.find(key); edited != edits_.end()) edits_.erase(edited);
    if (auto it = rows_.find(key); it != rows_.end()) {
        it->second = std::move(value);
    } else {
        rows_.emplace(std::string(key), std::move(value));
    }
}

}  // namespace brindle
