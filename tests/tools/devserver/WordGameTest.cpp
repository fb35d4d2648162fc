/*
 * Checks WordGame directly, with no server in between: unlocking, finding words, misses, stars,
 * hints, refusals and the replay of saved progress. The helpers build on one another: Ask gathers
 * what Perform returns and what it writes through its reference arguments, Check asks about one
 * word, and Solve checks a level's full word list. Progress is kept in a file inside a temporary
 * folder, so constructing a second game on the same path shows what survives a restart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TempDir.h"
#include "WordGame.h"

namespace brindle::test {
namespace {

// The code stays 0 and the message empty unless Perform sets them.
struct Answer {
    JsonValue value;
    int code = 0;
    std::string codeMsg;
};

class WordGameTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one begins with an empty folder and
    // no progress.
    std::filesystem::path Progress() const { return dir_.Path() / "word-progress.jsonl"; }

    static Answer Ask(WordGame& game, const std::string& action, JsonObject data, const std::string& user = "dev-a") {
        Answer answer;
        answer.value = game.Perform(user, action, data, answer.code, answer.codeMsg);
        return answer;
    }
    static Answer Check(WordGame& game, int level, const std::string& word, const std::string& user = "dev-a") {
        return Ask(game, "check", {{"level", level}, {"word", word}}, user);
    }
    // Ignores the answers. Words found earlier are simply sent again, which is harmless because a
    // repeat is not a miss.
    static void Solve(WordGame& game, int level, const std::string& user = "dev-a") {
        for (const auto& word : WordGame::Words(level)) Check(game, level, word, user);
    }
    // Throws when the key is absent or not a number, so the test fails instead of reading a
    // default.
    static std::int64_t Number(const Answer& answer, const char* key) { return answer.value.at(key).to_number<std::int64_t>(); }

    TempDir dir_;
};

TEST_F(WordGameTest, ANewUserSeesEveryLevelWithOnlyTheFirstUnlocked) {
    WordGame game(Progress());
    Answer list = Ask(game, "levels", {});
    EXPECT_EQ(Number(list, "count"), WordGame::kLevelCount);
    EXPECT_EQ(Number(list, "unlocked"), 1);
    // The list has one entry per unlocked level, here just the first, not one for each level in
    // the game.
    EXPECT_EQ(Json::Serialize(list.value.at("stars")), "[0]");
    Answer level = Ask(game, "level", {{"level", 0}});
    EXPECT_EQ(level.value.at("letters").as_string(), WordGame::Letters(0));
    // The player is told how many words there are and how long, not the words themselves.
    EXPECT_EQ(level.value.at("lengths").as_array().size(), WordGame::Words(0).size());
    EXPECT_TRUE(level.value.at("found").as_array().empty());
}

TEST_F(WordGameTest, ChecksFindWordsOnceCountMissesAndFinishTheLevelWithStars) {
    WordGame game(Progress());
    const auto& words = WordGame::Words(0);
    Answer first = Check(game, 0, "tea");  // case does not matter
    EXPECT_EQ(Number(first, "index"), 2);
    EXPECT_TRUE(first.value.at("fresh").as_bool());
    EXPECT_FALSE(Check(game, 0, "TEA").value.at("fresh").as_bool()) << "a word is found once";
    // The only miss in this test, marked by index -1. The repeated TEA above is not fresh but
    // costs nothing, so the level ends with 2 stars instead of 3.
    EXPECT_EQ(Number(Check(game, 0, "TAE"), "index"), -1);
    for (const auto& word : words) Check(game, 0, word);
    // Repeats a found word to read the final state without changing it.
    Answer done = Check(game, 0, words.front());
    EXPECT_TRUE(done.value.at("done").as_bool());
    EXPECT_EQ(Number(done, "stars"), 2) << "one miss costs a star";
    EXPECT_EQ(done.value.at("found").as_array().size(), words.size());
    Answer list = Ask(game, "levels", {});
    // Finishing level 0 unlocks level 1, which joins the star list with 0.
    EXPECT_EQ(Number(list, "unlocked"), 2);
    EXPECT_EQ(Json::Serialize(list.value.at("stars")), "[2,0]");
    EXPECT_EQ(Number(Ask(game, "levels", {}, "dev-b"), "unlocked"), 1) << "progress is per user";
}

TEST_F(WordGameTest, HintsNameTheFirstWordNotYetFound) {
    // Without a progress file the game still remembers finds for as long as the object lives, as
    // the second hint shows.
    WordGame game(std::nullopt);
    EXPECT_EQ(Ask(game, "hint", {{"level", 0}}).value.at("word").as_string(), WordGame::Words(0)[0]);
    Check(game, 0, WordGame::Words(0)[0]);
    EXPECT_EQ(Ask(game, "hint", {{"level", 0}}).value.at("word").as_string(), WordGame::Words(0)[1]);
}

// A request that must be turned down. The data is JSON text, parsed when the test runs.
struct Refusal {
    const char* name;
    const char* user;
    const char* action;
    const char* data;
    int code;
};

// Gives failure messages the case name instead of the struct's bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class WordGameRefusalTest : public WordGameTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WordGameRefusalTest, IsAnsweredWithACodeAndNoData) {
    WordGame game(Progress());
    Answer answer = Ask(game, GetParam().action, Json::Parse(GetParam().data).as_object(), GetParam().user);
    EXPECT_EQ(answer.code, GetParam().code) << answer.codeMsg;
    // A refusal carries no value at all, so it cannot be taken for an empty result.
    EXPECT_TRUE(answer.value.is_null());
    EXPECT_FALSE(answer.codeMsg.empty());
}

// Level numbers outside the game, -1 and 1200, are bad requests (400). Level 1 exists but is
// locked for a new user, hence 403.
INSTANTIATE_TEST_SUITE_P(Cases, WordGameRefusalTest,
                         ::testing::Values(Refusal{"NoUser", "", "levels", "{}", 400},
                                           Refusal{"NoLevel", "u", "check", R"({"word":"A"})", 400},
                                           Refusal{"NegativeLevel", "u", "level", R"({"level":-1})", 400},
                                           Refusal{"PastTheLast", "u", "level", R"({"level":1200})", 400},
                                           Refusal{"Locked", "u", "check", R"({"level":1,"word":"ART"})", 403},
                                           Refusal{"UnknownAction", "u", "buy", R"({"level":0})", 404}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WordGameTest, ARestartedGameReplaysTheProgressFileEvenWithATornLastLine) {
    {
        // The scope ends the first game before its file is changed by hand and read by another.
        WordGame game(Progress());
        Solve(game, 0);
        Check(game, 1, "NOPE");
        Check(game, 1, WordGame::Words(1)[3]);
    }
    // A record that breaks off inside a key, with no line end, as an interrupted write would leave
    // it.
    std::ofstream(Progress(), std::ios::app) << R"({"user":"dev-a","lev)";
    WordGame again(Progress());
    Answer list = Ask(again, "levels", {});
    // Level 0 was solved without a miss and has 3 stars; the torn record adds nothing and stops
    // nothing.
    EXPECT_EQ(Json::Serialize(list.value.at("stars")), "[3,0]");
    Answer level = Ask(again, "level", {{"level", 1}});
    ASSERT_EQ(level.value.at("found").as_array().size(), 1u);
    EXPECT_EQ(level.value.at("found").as_array()[0].at("word").as_string(), WordGame::Words(1)[3]);
    // Sends the word found before the restart once more, along with the rest. With "NOPE" as the
    // one miss, the level ends at 2 stars.
    Solve(again, 1);
    EXPECT_EQ(Number(Ask(again, "level", {{"level", 1}}), "stars"), 2) << "the miss before the restart counts";
    // Reads the file a third time, because a record glued to the torn line would be lost here
    // although the second game still had it in memory.
    WordGame third(Progress());
    EXPECT_EQ(Json::Serialize(Ask(third, "levels", {}).value.at("stars")), "[3,2,0]")
        << "what was found after the torn line is kept";
}

}  // namespace
}  // namespace brindle::test
