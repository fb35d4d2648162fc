#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace brindle {

class PrefsDatabase;

// The persistent key-value store for small strings, integers and floats.
//
// A key holds one value of one type: a Get of another type answers the
// fallback, and a Set replaces both value and type. Writes are visible to
// Gets at once; Save() commits them durably, so a committed Save survives the
// process being killed. Writes not yet saved are discarded when the store is
// closed or the process dies, and never damage what was saved.
//
// Nothing here throws past the constructor's caller: a damaged store file is
// moved aside and replaced by an empty one, a store that cannot be created at
// all keeps its values in memory, and a failing read or write logs one error
// line and answers the fallback. Main thread only.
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
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits every write since the last Save durably.
    void Save();
    const std::filesystem::path& File() const;

private:
    std::filesystem::path file_;
    std::unique_ptr<PrefsDatabase> db_;
};

}  // namespace brindle
