#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameJournal.h"
#include "platform/json/Json.h"

namespace brindle {

// The word puzzle behind the "word" module: level data, word checks, hints,
// progress and stars per user. Progress is an append-only file of found words
// and misses, replayed at start, so a restarted server knows every word a
// user found before. Not thread-safe: GameServer holds its lock around calls.
class WordGame {
public:
    static constexpr int kLevelCount = 1200;

    // Without a file progress lives in memory only. Throws std::system_error.
    explicit WordGame(std::optional<std::filesystem::path> progressFile);

    // Actions levels, level, check and hint, for the given user (whoever
    // calls has made sure of who that is); code/codeMsg tell a refusal.
    JsonValue Perform(const std::string& user, const std::string& action, const JsonObject& data, int& code,
                      std::string& codeMsg);
    void Reset() { users_.clear(); }

    // The letters and words of a level (0-based); the level must exist.
    static std::string Letters(int level);
    static const std::vector<std::string>& Words(int level);

private:
    struct Play {
        std::vector<int> found;  // word indexes, in the order they were found
        int misses = 0;
    };
    using Progress = std::map<int, Play>;

    void Replay(const std::filesystem::path& file);
    bool Done(const Progress& progress, int level) const;
    int Unlocked(const Progress& progress) const;
    static int Stars(const Play& play);
    JsonValue LevelList(const Progress& progress) const;
    JsonValue LevelState(int level, const Play& play) const;
    JsonValue Check(const std::string& user, int level, Play& play, const std::string& word);
    JsonValue Hint(int level, const Play& play) const;

    std::map<std::string, Progress> users_;
    GameJournal log_;
};

}  // namespace brindle
