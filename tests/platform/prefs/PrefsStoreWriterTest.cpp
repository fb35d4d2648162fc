#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Another connection on the store's file, as a second process would have.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) : connection_(SqliteConnection::Open(file)) {}

    void Exec(std::string_view sql) { connection_.Exec(sql); }
    // Takes the file's write lock: the store's writer waits for it, so every
    // Save made meanwhile piles up behind one commit.
    void HoldWriteLock() { Exec("BEGIN IMMEDIATE"); }
    void ReleaseWriteLock() { Exec("COMMIT"); }

    std::vector<std::string> Column(std::string_view sql) {
        SqliteStatement query(connection_.Handle(), sql);
        std::vector<std::string> values;
        while (query.Step()) values.push_back(query.ColumnText(0));
        return values;
    }

private:
    SqliteConnection connection_;
};

// The thread of every log line, to show that none comes from the writer.
class LineThreads final : public LogSink {
public:
    LineThreads() { Log::AddSink(this); }
    ~LineThreads() override { Log::RemoveSink(this); }

    void Write(LogLevel, std::string_view) override {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
    }
    void ExpectAllOn(std::thread::id thread) {
        std::lock_guard lock(mutex_);
        for (std::thread::id logged : threads_) EXPECT_EQ(logged, thread);
    }

private:
    std::mutex mutex_;
    std::vector<std::thread::id> threads_;
};

class PrefsStoreWriterTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.db";
};

// Every value the store writes to its row, in order, whoever writes it.
void RecordWrites(OtherConnection& other) {
    other.Exec(
        "CREATE TABLE written(value);"
        "CREATE TRIGGER written_insert AFTER INSERT ON prefs BEGIN "
        "INSERT INTO written VALUES(new.value); END;"
        "CREATE TRIGGER written_update AFTER UPDATE ON prefs BEGIN "
        "INSERT INTO written VALUES(new.value); END;");
}

TEST_F(PrefsStoreWriterTest, SavesWaitingForTheDiskGoOutTogetherAndTheLastWins) {
    OtherConnection other(file_);
    {
        PrefsStore store(file_);
        RecordWrites(other);
        other.HoldWriteLock();
        for (int i = 1; i <= 50; ++i) {
            store.SetString("queue", std::to_string(i));
            store.Save();
            ASSERT_EQ(store.GetString("queue"), std::to_string(i));
        }
        other.ReleaseWriteLock();
        store.WaitForSaved();
    }
    // The writer takes what has piled up when it wakes, then waits for the
    // lock with it while the rest pile up: two commits at most, in order.
    const std::vector<std::string> written = other.Column("SELECT value FROM written");
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.size(), 2u);
    EXPECT_EQ(written.back(), "50");
    if (written.size() == 2) {
        EXPECT_LT(std::stoi(written.front()), 50);
    }
    EXPECT_EQ(PrefsStore(file_).GetString("queue"), "50");
}

// The values written to the store's row so far, once there are at least
// `count`, or what there is after a generous wait.
std::vector<std::string> WrittenOnce(OtherConnection& other, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> written = other.Column("SELECT value FROM written");
    while (written.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        written = other.Column("SELECT value FROM written");
    }
    return written;
}

// A Save does not wake the writer: its changes wait in the save log for
// StartCommit (the engine's frame end) and then go out in one commit with
// every other Save since. Saves that pile up without one go out by
// themselves once there are enough of them.
TEST_F(PrefsStoreWriterTest, SavesWaitForStartCommitOrAPileAndGoOutTogether) {
    OtherConnection other(file_);
    PrefsStore store(file_);
    RecordWrites(other);
    auto save = [&store](int value) {
        store.SetString("queue", std::to_string(value));
        store.Save();
    };
    for (int i = 1; i <= 10; ++i) save(i);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(other.Column("SELECT value FROM written").empty()) << "committed without StartCommit";
    store.StartCommit();
    EXPECT_EQ(WrittenOnce(other, 1), std::vector<std::string>{"10"});

    for (int i = 11; i <= 1000; ++i) save(i);
    const std::vector<std::string> piled = WrittenOnce(other, 2);
    ASSERT_GE(piled.size(), 2u) << "a long pile of Saves waits for a StartCommit";
    EXPECT_LT(piled.size(), 100u) << "each Save went out alone";
    store.WaitForSaved();
    EXPECT_EQ(other.Column("SELECT value FROM written").back(), "1000");
}

using Save = std::function<void()>;

struct OrderCase {
    const char* name;
    std::function<void(PrefsStore&, const Save&)> act;
    std::optional<std::string> x;  // saved as "before" ahead of the case
    std::optional<std::string> a;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

const OrderCase kOrderCases[] = {
    {"DeleteAllThenSetInOneSave",
     [](PrefsStore& s, const Save& save) {
         s.DeleteAll();
         s.SetString("a", "1");
         save();
     },
     std::nullopt, "1"},
    {"SetThenDeleteAllInOneSave",
     [](PrefsStore& s, const Save& save) {
         s.SetString("a", "1");
         s.DeleteAll();
         save();
     },
     std::nullopt, std::nullopt},
    {"DeleteAllSavedThenSetSaved",
     [](PrefsStore& s, const Save& save) {
         s.DeleteAll();
         save();
         s.SetString("a", "2");
         save();
     },
     std::nullopt, "2"},
    {"SetSavedThenDeleteAllSaved",
     [](PrefsStore& s, const Save& save) {
         s.SetString("a", "1");
         save();
         s.DeleteAll();
         save();
     },
     std::nullopt, std::nullopt},
    {"DeleteAllBetweenSaves",
     [](PrefsStore& s, const Save& save) {
         s.SetString("a", "1");
         save();
         s.DeleteAll();
         s.SetString("x", "after");
         save();
         s.SetString("a", "3");
         save();
     },
     "after", "3"},
    {"DeleteKeyThenSetAgain",
     [](PrefsStore& s, const Save& save) {
         s.DeleteKey("x");
         save();
         s.SetString("x", "again");
         save();
     },
     "again", std::nullopt},
    {"SetThenDeleteKeyAcrossSaves",
     [](PrefsStore& s, const Save& save) {
         s.SetString("a", "1");
         save();
         s.DeleteKey("a");
         save();
     },
     "before", std::nullopt},
};

void ExpectKey(const PrefsStore& store, const std::string& key,
               const std::optional<std::string>& expected) {
    EXPECT_EQ(store.HasKey(key), expected.has_value()) << key;
    EXPECT_EQ(store.GetString(key, "<none>"), expected.value_or("<none>")) << key;
}

class PrefsStoreOrderTest : public PrefsStoreWriterTest,
                            public ::testing::WithParamInterface<OrderCase> {};

// Deletions and writes land in the order they were made, whether each Save
// is committed alone or all of them pile up into one commit.
TEST_P(PrefsStoreOrderTest, SavedChangesKeepTheirOrder) {
    const OrderCase& c = GetParam();
    for (bool pileUp : {false, true}) {
        SCOPED_TRACE(pileUp ? "Saves piled up" : "each Save committed alone");
        fs::remove(file_);
        fs::remove(file_.string() + "-wal");
        {
            PrefsStore store(file_);
            store.SetString("x", "before");
            store.Save();
            store.WaitForSaved();
            OtherConnection other(file_);
            if (pileUp) other.HoldWriteLock();
            c.act(store, [&] {
                store.Save();
                if (!pileUp) store.WaitForSaved();
            });
            ExpectKey(store, "x", c.x);
            ExpectKey(store, "a", c.a);
            if (pileUp) other.ReleaseWriteLock();
        }
        PrefsStore reopened(file_);
        ExpectKey(reopened, "x", c.x);
        ExpectKey(reopened, "a", c.a);
    }
}

// The save log after the case's Saves, none of them committed (the writer
// is held off by another connection's lock), and how many Saves it made.
struct CaseSaveLog {
    std::string bytes;
    int saves = 0;
};

CaseSaveLog SaveLogOf(const OrderCase& c, const fs::path& file) {
    PrefsStore store(file);
    store.SetString("x", "before");
    store.Save();
    store.WaitForSaved();
    OtherConnection other(file);
    other.HoldWriteLock();
    CaseSaveLog log;
    c.act(store, [&] {
        store.Save();
        ++log.saves;
    });
    std::ifstream in(file.string() + "-saves", std::ios::binary);
    log.bytes.assign(std::istreambuf_iterator<char>(in), {});
    other.ReleaseWriteLock();
    return log;
}

// A process killed after the writer committed some Saves but before it
// emptied the log leaves records the file already holds. Replaying all of
// them over the file as it stood after any number of those commits must
// give the state after the last Save.
TEST_P(PrefsStoreOrderTest, ReplayedSavesGiveTheLastStateOverAnyCommittedPart) {
    const OrderCase& c = GetParam();
    const CaseSaveLog log = SaveLogOf(c, file_);
    ASSERT_GT(log.saves, 0);
    ASSERT_FALSE(log.bytes.empty());
    for (int committed = 0; committed <= log.saves; ++committed) {
        SCOPED_TRACE(std::to_string(committed) + " of the Saves committed before the kill");
        const fs::path file = dir_ / ("committed" + std::to_string(committed) + ".db");
        {
            PrefsStore store(file);
            store.SetString("x", "before");
            store.Save();
            int made = 0;
            // The later Saves never happen: their writes are discarded at close.
            c.act(store, [&] {
                if (made++ < committed) store.Save();
            });
        }
        std::ofstream(file.string() + "-saves", std::ios::binary | std::ios::trunc) << log.bytes;
        LogCapture lines;
        PrefsStore reopened(file);
        ExpectKey(reopened, "x", c.x);
        ExpectKey(reopened, "a", c.a);
        for (const auto& line : lines.Lines())
            ADD_FAILURE() << "unexpected log line: " << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Commits of key "a" fail until the trigger is dropped.
void RefuseKeyA(OtherConnection& other) {
    other.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN new.key = 'a' BEGIN "
        "SELECT RAISE(ABORT, 'refused by the test'); END");
}

void ExpectOneSaveFailure(const LogCapture& log, const fs::path& file) {
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
    const std::string& text = log.Lines().front().text;
    EXPECT_TRUE(text.starts_with("prefs store save failed: " + file.string() + " (")) << text;
    EXPECT_NE(text.find("refused by the test"), std::string::npos) << text;
}

TEST_F(PrefsStoreWriterTest, AFailedCommitIsLoggedByTheNextCallAndRetriedWithTheNextSave) {
    LineThreads threads;
    LogCapture log;
    {
        PrefsStore store(file_);
        OtherConnection other(file_);
        RefuseKeyA(other);
        store.SetString("a", "1");
        store.Save();
        store.StartCommit();
        // No wait: any call into the store reports the failure once it happened.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (log.Lines().empty() && std::chrono::steady_clock::now() < deadline) {
            EXPECT_EQ(store.GetString("a"), "1");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ExpectOneSaveFailure(log, file_);

        other.Exec("DROP TRIGGER refuse");
        store.SetString("b", "2");
        store.Save();
        store.WaitForSaved();
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    PrefsStore reopened(file_);
    EXPECT_EQ(reopened.GetString("a"), "1") << "the failed write goes out with the next Save";
    EXPECT_EQ(reopened.GetString("b"), "2");
    EXPECT_EQ(log.Lines().size(), 1u);
    threads.ExpectAllOn(std::this_thread::get_id());
}

TEST_F(PrefsStoreWriterTest, AFailedCommitIsLoggedAtCloseAtTheLatestAndReplayedAtTheNextOpen) {
    LineThreads threads;
    LogCapture log;
    {
        std::optional<PrefsStore> store(std::in_place, file_);
        OtherConnection other(file_);
        RefuseKeyA(other);
        store->SetString("a", "1");
        store->SetString("b", "2");
        store->Save();
        EXPECT_TRUE(log.Lines().empty());
        store.reset();
        ExpectOneSaveFailure(log, file_);
        EXPECT_TRUE(other.Column("SELECT key FROM prefs").empty())
            << "a failed commit writes nothing";
        other.Exec("DROP TRIGGER refuse");
    }
    // The Save is still in the save log, which the next open commits.
    PrefsStore reopened(file_);
    EXPECT_EQ(reopened.GetString("a"), "1");
    EXPECT_EQ(reopened.GetString("b"), "2");
    EXPECT_EQ(log.Lines().size(), 1u);
    threads.ExpectAllOn(std::this_thread::get_id());
}

}  // namespace
}  // namespace brindle
