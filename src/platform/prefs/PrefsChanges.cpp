#include "platform/prefs/PrefsChanges.h"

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
}

void PrefsChanges::Absorb(PrefsChanges later) {
    // A later "delete every key" wipes whatever came before it.
    if (Empty() || later.deletesAll_) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.rows_) Put(key, std::move(value));
}

void PrefsChanges::Put(std::string_view key, std::optional<PrefsValue> value) {
    if (auto it = rows_.find(key); it != rows_.end()) {
        it->second = std::move(value);
    } else {
        rows_.emplace(std::string(key), std::move(value));
    }
}

}  // namespace brindle
