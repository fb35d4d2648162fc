/*
 * Runs a word puzzle over a small fixed table that repeats to make up the levels. Perform checks
 * the user, the level and whether it is unlocked, then passes the user's Play to the method for
 * the action. Check is the one action that changes finds and misses, and it logs each change; at
 * construction Replay rebuilds the same state from that log. Unlocking and stars are not stored
 * but worked out from the finds and misses.
 */
#include "WordGame.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace brindle {
namespace {

struct Puzzle {
    const char* letters;
    std::vector<std::string> words;  // shortest first, as the panels show them
};

// Progress files store levels and word indexes, so reordering words or changing the number of
// puzzles changes what existing entries mean.
const std::vector<Puzzle>& Puzzles() {
    static const std::vector<Puzzle> puzzles{
        {"TEA", {"ATE", "EAT", "TEA"}},
        {"ARTS", {"ART", "RAT", "TAR", "RATS", "STAR"}},
        {"LIME", {"LIE", "LIME", "MILE"}},
        {"NOTE", {"NET", "ONE", "TEN", "NOTE", "TONE"}},
        {"DEAR", {"ARE", "EAR", "RED", "DEAR", "READ"}},
        {"SPOT", {"POT", "TOP", "POTS", "SPOT", "STOP"}},
        {"LEAP", {"APE", "PAL", "LEAP", "PALE", "PEAL"}},
        {"SEAT", {"EAT", "SAT", "SEA", "TEA", "EAST", "SEAT"}},
        {"RIDE", {"DIE", "RID", "IRE", "RIDE", "DIRE"}},
        {"SNAIL", {"AIL", "NAIL", "SAIL", "SLAIN", "SNAIL"}},
        {"GARDEN", {"AGED", "DARE", "RANGE", "GRAND", "DANGER", "GARDEN"}},
        {"PLANET", {"ANT", "NAP", "PLAN", "PLANT", "PLANE", "PLANET"}},
    };
    return puzzles;
}

// Levels cycle through the 12 puzzles: level 13 uses entry 1, ARTS.
const Puzzle& PuzzleOf(int level) { return Puzzles()[static_cast<std::size_t>(level) % Puzzles().size()]; }

std::string Upper(std::string text) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Text(const JsonObject& object, const char* key) {
    auto value = Json::GetString(object, key);
    return value ? *value : std::string();
}

std::optional<std::filesystem::path> Existing(const std::optional<std::filesystem::path>& file) {
    if (file && std::filesystem::exists(*file)) return file;
    return std::nullopt;
}

// A line torn by a crash is ended, so the next entry starts a line of its own.
std::optional<std::filesystem::path> Ended(std::optional<std::filesystem::path> file) {
    if (!Existing(file) || std::filesystem::file_size(*file) == 0) return file;
    std::fstream stream(*file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekg(-1, std::ios::end);
    if (stream.get() != '\n') {
        // A stream open both ways needs a seek between a read and a write; this one also moves to
        // the end.
        stream.seekp(0, std::ios::end);
        stream.put('\n');
    }
    return file;
}

}  // namespace

// Ended runs before log_ receives the path, and Replay runs last, when users_ is ready to be
// filled.
WordGame::WordGame(std::optional<std::filesystem::path> progressFile) : log_(Ended(progressFile)) {
    if (auto file = Existing(progressFile)) Replay(*file);
}

std::string WordGame::Letters(int level) {
    // The same letters in an order of their own per level, so neighbours differ.
    std::string letters = PuzzleOf(level).letters;
    // Each full pass through the table rotates by one more letter: level 0 gives TEA, level 12
    // gives EAT, and level 36 is back at TEA.
    std::rotate(letters.begin(), letters.begin() + (level / static_cast<int>(Puzzles().size())) % letters.size(),
                letters.end());
    return letters;
}

const std::vector<std::string>& WordGame::Words(int level) { return PuzzleOf(level).words; }

void WordGame::Replay(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        JsonObject entry;
        try {
            JsonValue parsed = Json::Parse(line);
            if (!parsed.is_object()) continue;
            entry = std::move(parsed.as_object());
        } catch (const JsonError&) {
            continue;  // a torn last line after a crash
        }
        auto level = Json::GetInt32(entry, "level");
        // Levels outside the game are skipped, so they create no entry in users_.
        if (!level || *level < 0 || *level >= kLevelCount) continue;
        Play& play = users_[Text(entry, "user")][*level];
        if (auto index = Json::GetInt32(entry, "index")) {
            // A repeated index is dropped because Done compares the number of finds with the
            // number of words.
            if (std::find(play.found.begin(), play.found.end(), *index) == play.found.end()) play.found.push_back(*index);
        } else if (entry.contains("miss")) {
            ++play.misses;
        }
    }
}

bool WordGame::Done(const Progress& progress, int level) const {
    auto play = progress.find(level);
    return play != progress.end() && play->second.found.size() == Words(level).size();
}

// Counts the levels open to a user: the unbroken run of finished ones from 0, plus the next. With
// 0 and 1 done it returns 3, so levels 0 to 2 are open. The loop bound caps the result at
// kLevelCount.
int WordGame::Unlocked(const Progress& progress) const {
    int level = 0;
    while (level + 1 < kLevelCount && Done(progress, level)) ++level;
    return level + 1;
}

// No miss gives 3 stars, one or two give 2, and more give 1.
int WordGame::Stars(const Play& play) { return play.misses == 0 ? 3 : play.misses <= 2 ? 2 : 1; }

JsonValue WordGame::LevelList(const Progress& progress) const {
    const int unlocked = Unlocked(progress);
    JsonArray stars;
    for (int level = 0; level < unlocked; ++level) {
        auto play = progress.find(level);
        // Done is true only if the level has an entry, so play is not dereferenced at end().
        stars.push_back(Done(progress, level) ? Stars(play->second) : 0);
    }
    return JsonObject{{"count", kLevelCount}, {"unlocked", unlocked}, {"stars", std::move(stars)}};
}

// Gives the lengths of all words but the text of found ones only, so the reply does not reveal the
// rest.
JsonValue WordGame::LevelState(int level, const Play& play) const {
    JsonArray lengths, found;
    for (const auto& word : Words(level)) lengths.push_back(static_cast<std::int64_t>(word.size()));
    for (int index : play.found) found.push_back(JsonObject{{"index", index}, {"word", Words(level)[static_cast<std::size_t>(index)]}});
    const bool done = play.found.size() == Words(level).size();
    return JsonObject{{"level", level},         {"letters", Letters(level)}, {"lengths", std::move(lengths)},
                      {"found", std::move(found)}, {"done", done},           {"stars", done ? Stars(play) : 0}};
}

// Has three outcomes: a new word is stored and logged, a word found before changes nothing, and an
// unknown one counts as a miss. The caller passes the word in upper case, as the table has it.
JsonValue WordGame::Check(const std::string& user, int level, Play& play, const std::string& word) {
    const auto& words = Words(level);
    auto at = std::find(words.begin(), words.end(), word);
    int index = at == words.end() ? -1 : static_cast<int>(at - words.begin());
    bool fresh = index >= 0 && std::find(play.found.begin(), play.found.end(), index) == play.found.end();
    if (fresh) {
        play.found.push_back(index);
        log_.Record({{"user", user}, {"level", level}, {"word", word}, {"index", index}});
    } else if (index < 0) {
        ++play.misses;
        // Replay takes an entry with an index as a find, so a miss must be logged without one.
        log_.Record({{"user", user}, {"level", level}, {"miss", word}});
    }
    // Built after the update, so the reply already includes a word found just now.
    JsonValue state = LevelState(level, play);
    state.as_object()["word"] = word;
    state.as_object()["index"] = index;
    state.as_object()["fresh"] = fresh;
    return state;
}

// Offers the first word in table order that is still to be found, without recording anything, so a
// hint costs no stars. Index -1 says that none is left.
JsonValue WordGame::Hint(int level, const Play& play) const {
    const auto& words = Words(level);
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (std::find(play.found.begin(), play.found.end(), static_cast<int>(index)) == play.found.end())
            return JsonObject{{"level", level}, {"word", words[index]}, {"index", static_cast<int>(index)}};
    }
    return JsonObject{{"level", level}, {"word", ""}, {"index", -1}};
}

JsonValue WordGame::Perform(const std::string& user, const std::string& action, const JsonObject& data, int& code,
                            std::string& codeMsg) {
    if (user.empty()) {
        code = 400;
        codeMsg = "word/" + action + " needs a user";
        return nullptr;
    }
    // Creates empty progress for a new user, for whom Unlocked gives 1, so level 0 is open from
    // the start.
    Progress& progress = users_[user];
    if (action == "levels") return LevelList(progress);
    auto level = Json::GetInt32(data, "level");
    if (!level || *level < 0 || *level >= kLevelCount) {
        code = 400;
        codeMsg = "word/" + action + " needs a level from 0 to " + std::to_string(kLevelCount - 1);
        return nullptr;
    }
    if (*level >= Unlocked(progress)) {
        code = 403;
        codeMsg = "level " + std::to_string(*level) + " is locked";
        return nullptr;
    }
    // May add an empty Play, which Done treats like a missing one. The reference stays valid
    // because map nodes do not move.
    Play& play = progress[*level];
    if (action == "level") return LevelState(*level, play);
    if (action == "check") return Check(user, *level, play, Upper(Text(data, "word")));
    if (action == "hint") return Hint(*level, play);
    // Reached only after the level checks, so an unknown action without a valid level gets 400,
    // not 404.
    code = 404;
    codeMsg = "unknown action word/" + action;
    return nullptr;
}

}  // namespace brindle
