#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "StoreChild.h"
#include "TempDir.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

// About the size of a persisted resend queue of 1,000 requests (~200 KB).
std::string QueueText(int generation) {
    std::string text = "[";
    for (int i = 0; i < 1000; ++i) {
        if (i > 0) text += ',';
        text += R"({"issending":false,"config":{"seq":)" + std::to_string(i + 1) + R"(,"gen":)" +
                std::to_string(generation) +
                R"(},"data":{"module":"setting","action":"save","pad":")" +
                std::string(120, static_cast<char>('a' + generation % 26)) + "\"}}";
    }
    return text + "]";
}

constexpr int kJunkKeys = 100;

// One value of each type; each generation has its own values.
void WriteSavedSet(PrefsStore& store, int generation = 1) {
    store.SetString("toBeSendMsgsKey", QueueText(generation));
    store.SetString("data_agreed_privacy", "true " + std::to_string(generation));
    store.SetInt("MusicOn17", generation);
    store.SetFloat("MusicVolume17", 0.75f + static_cast<float>(generation));
}

void ExpectSavedSet(const PrefsStore& store, int generation = 1) {
    EXPECT_EQ(store.GetString("toBeSendMsgsKey"), QueueText(generation));
    EXPECT_EQ(store.GetString("data_agreed_privacy"), "true " + std::to_string(generation));
    EXPECT_EQ(store.GetInt("MusicOn17", -1), generation);
    EXPECT_EQ(store.GetFloat("MusicVolume17", -1.0f), 0.75f + static_cast<float>(generation));
}

class PrefsStoreDurabilityTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.db";
};

TEST_F(PrefsStoreDurabilityTest, UnsavedWritesAreDiscardedOnClose) {
    {
        PrefsStore store(file_);
        WriteSavedSet(store);
        store.Save();
        store.SetString("MusicOn17", "changed type");
        store.SetString("toBeSendMsgsKey", QueueText(2));
        store.DeleteKey("data_agreed_privacy");
        store.SetInt("unsaved", 9);
    }
    PrefsStore reopened(file_);
    ExpectSavedSet(reopened);
    EXPECT_FALSE(reopened.HasKey("unsaved"));
}

TEST_F(PrefsStoreDurabilityTest, ManyWritesThenOneSaveAllSurvive) {
    {
        PrefsStore store(file_);
        for (int i = 0; i < 1000; ++i) store.SetInt("key" + std::to_string(i), i * 3);
        store.Save();
        store.Save();  // nothing pending: must keep what is there
    }
    PrefsStore reopened(file_);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(reopened.GetInt("key" + std::to_string(i), -1), i * 3) << i;
    EXPECT_EQ(reopened.File(), file_);
}

TEST_F(PrefsStoreDurabilityTest, SavedDeletionsStayDeleted) {
    {
        PrefsStore store(file_);
        WriteSavedSet(store);
        store.Save();
        store.DeleteAll();
        store.SetInt("kept", 4);
        store.Save();
    }
    PrefsStore reopened(file_);
    EXPECT_FALSE(reopened.HasKey("toBeSendMsgsKey"));
    EXPECT_FALSE(reopened.HasKey("MusicVolume17"));
    EXPECT_EQ(reopened.GetInt("kept"), 4);
}

// What the child does after its Save, until it is killed.
struct KillPoint {
    const char* name;
    test::StoreChild::Body afterSave;
};

void PrintTo(const KillPoint& point, std::ostream* os) {
    *os << point.name;
}

const KillPoint kKillPoints[] = {
    {"RightAfterSave", [](PrefsStore&, const test::StoreChild::Report& report) { report(0); }},
    // Unsaved writes, a deletion of everything among them, die with the process.
    {"DuringUnsavedWrites",
     [](PrefsStore& store, const test::StoreChild::Report& report) {
         store.DeleteAll();
         const std::string queue = QueueText(2);
         const std::string junk(64 * 1024, 'j');
         for (int i = 0;; ++i) {
             store.SetString("junk" + std::to_string(i % kJunkKeys), junk);
             store.SetString("toBeSendMsgsKey", queue);
             store.SetInt("MusicOn17", -i);
             if (i == 2 * kJunkKeys) report(i);
         }
     }},
};

class PrefsStoreKillTest : public PrefsStoreDurabilityTest,
                           public ::testing::WithParamInterface<KillPoint> {};

// The kill comes as soon as Save has returned, mostly before the writer has
// committed: the values must come back from the save log. Several rounds, so
// that a kill landing after the commit now and then cannot hide a loss.
TEST_P(PrefsStoreKillTest, SavedValuesSurviveSigkill) {
    constexpr int kRounds = 10;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            test::StoreChild child(
                file_, [round](PrefsStore& store, const test::StoreChild::Report& report) {
                    WriteSavedSet(store, round);
                    store.Save();
                    GetParam().afterSave(store, report);
                });
            ASSERT_TRUE(child.NextReport().has_value()) << "child did not reach its kill point";
            ASSERT_TRUE(child.Kill());
        }
        LogCapture log;
        PrefsStore reopened(file_);
        ExpectSavedSet(reopened, round);
        EXPECT_FALSE(reopened.HasKey("junk0"));
        EXPECT_FALSE(reopened.HasKey("junk" + std::to_string(kJunkKeys - 1)));
        for (const auto& line : log.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, PrefsStoreKillTest, ::testing::ValuesIn(kKillPoints),
                         [](const auto& param) { return std::string(param.param.name); });

constexpr int kRoundKeys = 50;
constexpr int kQueued = 1000;

std::string QueuedEntry(int seq) {
    return R"({"issending":false,"config":{"cmd":"setting","seq":)" + std::to_string(seq) +
           R"(,"body":{"action":"save","data":{"pad":")" + std::string(100, 'p') + "\"}}}}";
}

// The queue of round `round`: kQueued entries from seq round + 1 on, so each
// round is the one before with its first entry completed and one added.
std::string EditedQueueText(int round) {
    std::string text = "[";
    for (int seq = round + 1; seq <= round + kQueued; ++seq) {
        if (seq > round + 1) text += ',';
        text += QueuedEntry(seq);
    }
    return text + "]";
}

// How a round writes the queue: whole, or as edits to the round before.
struct QueueWriting {
    const char* name;
    void (*write)(PrefsStore&, std::int32_t round);
    std::string (*text)(int round);
};

void PrintTo(const QueueWriting& writing, std::ostream* os) {
    *os << writing.name;
}

const QueueWriting kQueueWritings[] = {
    {"Whole",
     [](PrefsStore& store, std::int32_t round) { store.SetString("toBeSendMsgsKey", QueueText(round)); },
     QueueText},
    {"EditedInPlace",
     [](PrefsStore& store, std::int32_t round) {
         if (round == 0) {
             store.SetString("toBeSendMsgsKey", EditedQueueText(0));
             return;
         }
         const std::size_t size = EditedQueueText(round - 1).size();
         const std::size_t completed = QueuedEntry(round).size() + 1;
         // A child that cannot edit dies before its report, and the test fails.
         if (!store.EditString("toBeSendMsgsKey", size,
                               {{1, completed, ""}, {size - completed - 1, 0, "," + QueuedEntry(round + kQueued)}}))
             std::abort();
     },
     EditedQueueText},
};

// One round: every key and the queue text carry its number.
void WriteRound(PrefsStore& store, std::int32_t round, const QueueWriting& writing) {
    for (int k = 0; k < kRoundKeys; ++k) store.SetInt("key" + std::to_string(k), round);
    writing.write(store, round);
    store.SetInt("round", round);
}

// The round the file holds, checked to be whole.
std::int32_t WholeRound(const std::filesystem::path& file, const QueueWriting& writing) {
    PrefsStore reopened(file);
    const std::int32_t round = reopened.GetInt("round", -1);
    for (int k = 0; k < kRoundKeys; ++k)
        EXPECT_EQ(reopened.GetInt("key" + std::to_string(k), -1), round) << k;
    EXPECT_EQ(reopened.GetString("toBeSendMsgsKey"), writing.text(round));
    return round;
}

class PrefsStoreRoundTest : public PrefsStoreDurabilityTest,
                            public ::testing::WithParamInterface<QueueWriting> {};

// The child saves round after round and reports each; a kill at any moment
// must leave one whole round: the last one reported, or the next if its Save
// returned but the report did not go out. The same whether the child waits
// for each commit or leaves its Saves to the save log and the writer, and
// whether the queue is written whole or edited in place (where replaying an
// edit the file has committed already would corrupt it).
TEST_P(PrefsStoreRoundTest, EachSaveIsAllOrNothingUnderSigkill) {
    const QueueWriting& writing = GetParam();
    for (bool waits : {true, false}) {
        {
            PrefsStore seed(file_);
            WriteRound(seed, 0, writing);
            seed.Save();
        }
        std::int32_t before = 0;
        for (int kill : {3, 8, 15, 40}) {
            SCOPED_TRACE(std::string(waits ? "waiting" : "not waiting") + ", kill after " +
                         std::to_string(kill) + " more rounds");
            std::int32_t lastReported = before;
            {
                test::StoreChild child(
                    file_, [waits, &writing](PrefsStore& store, const test::StoreChild::Report& report) {
                        for (std::int32_t round = store.GetInt("round") + 1;; ++round) {
                            WriteRound(store, round, writing);
                            store.Save();
                            if (waits) store.WaitForSaved();
                            report(round);
                        }
                    });
                while (std::optional<std::int32_t> r = child.NextReport()) {
                    lastReported = *r;
                    if (*r >= before + kill) break;
                }
                ASSERT_TRUE(child.Kill());
                for (std::int32_t r : child.RemainingReports()) lastReported = r;
            }
            const std::int32_t round = WholeRound(file_, writing);
            EXPECT_GE(round, lastReported);
            EXPECT_LE(round, lastReported + 1);
            before = round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Queue, PrefsStoreRoundTest, ::testing::ValuesIn(kQueueWritings),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
