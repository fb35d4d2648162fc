/*
 * Gathers preference writes, deletions and string edits, and merges a later batch into an earlier
 * one. Setting or deleting a key drops its edits, so edits that are present always follow the
 * key's row.
 */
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
    if (it == edits_.end()) it = NewEdited(key);
    it->second.push_back(std::move(edit));
}

PrefsChanges::Edits::iterator PrefsChanges::NewEdited(std::string_view key) {
    if (spare_.node.empty()) return edits_.emplace(std::string(key), std::vector<PrefsEdit>()).first;
    // The spare node brings its key string and vector capacity along, so a fitting key needs no
    // allocation. Edit has checked that the key is absent, so the insert succeeds.
    spare_.node.key().assign(key);
    return edits_.insert(std::move(spare_.node)).position;
}

void PrefsChanges::Absorb(PrefsChanges& later) {
    // A later "delete every key" wipes whatever came before it.
    if (Empty() || later.deletesAll_) {
        // After the swap the later batch holds the outdated changes, which Clear then drops.
        std::swap(deletesAll_, later.deletesAll_);
        rows_.swap(later.rows_);
        edits_.swap(later.edits_);
        later.Clear();
        return;
    }
    // Rows go before edits: Put discards the older edits of a key, and the later batch's own edits
    // must survive that.
    for (auto& [key, value] : later.rows_) Put(key, std::move(value));
    later.rows_.clear();
    while (!later.edits_.empty()) {
        Edits::node_type node = later.edits_.extract(later.edits_.begin());
        const auto it = edits_.find(node.key());
        if (it == edits_.end()) {
            edits_.insert(std::move(node));
            continue;
        }
        std::vector<PrefsEdit>& edits = node.mapped();
        it->second.insert(it->second.end(), std::make_move_iterator(edits.begin()),
                          std::make_move_iterator(edits.end()));
        // Clearing keeps the vector's capacity for the next edit through the spare node.
        edits.clear();
        later.spare_.node = std::move(node);
    }
}

void PrefsChanges::Clear() {
    deletesAll_ = false;
    rows_.clear();
    edits_.clear();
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
