/*
 * Spoils a preferences file on disk in several ways, then opens a PrefsStore on it and checks what
 * opening does. A damaged file should end up under a new name, byte for byte, with one error line
 * logged and a working empty store in its place. Where a test checks the log, its LogCapture
 * starts before the store, because opening is what reports the damage. Bytes to compare are
 * likewise read before opening, which moves the file away. The last tests cover an empty file,
 * missing directories and a path that can't be created.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "StoreChild.h"
#include "TempDir.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqliteConnection.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixed seed makes equal sizes give equal bytes, so a test can call this again to get the
// expected content instead of keeping a copy.
std::string Garbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// 300 values of 1000 bytes make at least 300,000 bytes, well past the range that ZeroPages
// overwrites. The store closes on return, so callers damage a file that nothing holds open.
void WriteRealStore(const fs::path& file) {
    PrefsStore store(file);
    for (int i = 0; i < 300; ++i) store.SetString("k" + std::to_string(i), std::string(1000, 'v'));
    store.Save();
}

// Zeroes ten pages in the middle of a store written by WriteRealStore.
void ZeroPages(const fs::path& file) {
    // Opening with both in and out keeps the existing content; out alone would truncate the file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    // Overwrites bytes 81,920 to 122,879. The start of the file, with its database header, stays
    // valid, so the damage lies deeper than a check of the header.
    out.seekp(4096 * 20);
    out << std::string(4096 * 10, '\0');
}

// The files moved aside for `file`, data files only (no -wal / -shm / -saves).
std::vector<fs::path> AsideFiles(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-saves")) {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives callers that index the result a stable order.
    std::sort(found.begin(), found.end());
    return found;
}

void ExpectOneDamageLine(const LogCapture& log, const fs::path& file, const fs::path& aside) {
    ASSERT_EQ(log.Lines().size(), 1u);
    const LogCapture::Line& line = log.Lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    // The space after the path matters: the aside name begins with the same path followed by
    // ".damaged-", so without it a line naming just the aside file would pass.
    EXPECT_NE(line.text.find(file.string() + " "), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(aside.string()), std::string::npos) << line.text;
}

// A store that answers, keeps and reopens like a new one, without complaint.
void ExpectWorkingEmptyStore(PrefsStore& store) {
    EXPECT_FALSE(store.HasKey("k0"));
    store.SetString("after", "recovery");
    store.Save();
    // The first store is still open when the second one opens the same file, so the write has to
    // be waited for rather than left to the close.
    store.WaitForSaved();
    LogCapture log;
    PrefsStore reopened(store.File());
    EXPECT_EQ(reopened.GetString("after"), "recovery");
    EXPECT_FALSE(reopened.HasKey("k0"));
    for (const auto& line : log.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
}

// The damage function gets a path in a new directory and must itself create the file there.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& f) { WriteBytes(f, Garbage(8192)); }},
    {"TextFile", [](const fs::path& f) { WriteBytes(f, "k0=1\nMusicVolume17=0.5\n"); }},
    {"TruncatedToHalf",
     [](const fs::path& f) {
         WriteRealStore(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"TruncatedToHeader",
     [](const fs::path& f) {
         WriteRealStore(f);
         // An SQLite database header is 100 bytes long, so this keeps the header and nothing of
         // the tables.
         fs::resize_file(f, 100);
     }},
    {"ZeroedPages",
     [](const fs::path& f) {
         WriteRealStore(f);
         ZeroPages(f);
     }},
    {"ForeignDatabase",
     [](const fs::path& f) {
         // A sound SQLite file whose prefs table has other columns: a wrong layout counts as
         // damage too. The connection is a temporary, closed at the end of the statement, before
         // the test reads the file.
         SqliteConnection::Open(f).Exec(
             "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x')");
     }},
};

class PrefsStoreDamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.db";
};

TEST_P(PrefsStoreDamageTest, MovedAsideLoggedOnceAndReplacedByEmptyStore) {
    GetParam().damage(file_);
    const std::string damagedBytes = ReadBytes(file_);

    LogCapture log;
    PrefsStore store(file_);

    const std::vector<fs::path> aside = AsideFiles(file_);
    ASSERT_EQ(aside.size(), 1u);
    // Compared whole, not printed: a failure would dump binary pages.
    EXPECT_TRUE(ReadBytes(aside[0]) == damagedBytes) << "the damaged file must be kept as it was";
    ExpectOneDamageLine(log, file_, aside[0]);
    ExpectWorkingEmptyStore(store);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

class PrefsStoreRecoveryTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.db";
};

// After a crash the log file holds committed pages that the main file lacks.
// If the main file is then found damaged, the log must move with it: left
// behind, it would replay old pages into the new, empty store.
TEST_F(PrefsStoreRecoveryTest, LogFileMovesWithTheDamagedFile) {
    WriteRealStore(file_);
    {
        // A separate process is needed because a store in this one would be closed in order by its
        // destructor. A killed child runs no destructors and leaves the log as it was.
        test::StoreChild child(file_,
                               [](PrefsStore& store, const test::StoreChild::Report& report) {
                                   store.SetString("k0", "changed before the crash");
                                   store.Save();
                                   store.WaitForSaved();
                                   report(0);
                               });
        // The child reports after WaitForSaved returns, so with the report in hand the change is
        // committed and the kill can't come too early.
        ASSERT_TRUE(child.NextReport().has_value());
        ASSERT_TRUE(child.Kill());
    }
    const fs::path wal = file_.string() + "-wal";
    // With an empty log the comparison below would pass even if nothing had moved, since ReadBytes
    // answers the same for a missing file.
    ASSERT_GT(fs::file_size(wal), 0u) << "the kill should leave committed frames in the log";
    const std::string walBytes = ReadBytes(wal);
    ZeroPages(file_);

    LogCapture log;
    PrefsStore store(file_);
    const std::vector<fs::path> aside = AsideFiles(file_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == walBytes)
        << "the log file must move unchanged";
    ExpectOneDamageLine(log, file_, aside[0]);
    ExpectWorkingEmptyStore(store);
}

// Saves in the save log belong to the damaged store: replayed into the new,
// empty one they would bring back part of the old values.
TEST_F(PrefsStoreRecoveryTest, SaveLogMovesWithTheDamagedFile) {
    WriteRealStore(file_);
    const fs::path saveLog = file_.string() + "-saves";
    {
        PrefsChanges changes;
        changes.Set("k0", std::string("saved before the crash"));
        // Written straight to the log with no store open, this stands for a Save that was logged
        // but never committed. It uses k0 because ExpectWorkingEmptyStore checks that this key is
        // absent.
        PrefsSaveLog(saveLog).Append(changes, {});
    }
    const std::string saveLogBytes = ReadBytes(saveLog);
    ZeroPages(file_);

    LogCapture log;
    PrefsStore store(file_);
    const std::vector<fs::path> aside = AsideFiles(file_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-saves") == saveLogBytes)
        << "the save log must move unchanged";
    ExpectOneDamageLine(log, file_, aside[0]);
    ExpectWorkingEmptyStore(store);
}

TEST_F(PrefsStoreRecoveryTest, EachDamageKeepsItsOwnAsideFile) {
    WriteBytes(file_, "first damage");
    { PrefsStore store(file_); }
    // Overwrites the new store that the first recovery created, so the second opening finds fresh
    // damage and must pick a name not yet taken.
    WriteBytes(file_, "second damage");
    { PrefsStore store(file_); }

    const std::vector<fs::path> aside = AsideFiles(file_);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // Sorted by content, because the order of the aside names need not be the order of the
    // damages.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

TEST_F(PrefsStoreRecoveryTest, UnreadableFileIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    WriteRealStore(file_);
    // Renaming needs rights on the directory, not on the file, so a file that can't be read can
    // still be moved.
    fs::permissions(file_, fs::perms::none);

    LogCapture log;
    PrefsStore store(file_);
    const std::vector<fs::path> aside = AsideFiles(file_);
    ASSERT_EQ(aside.size(), 1u);
    ExpectOneDamageLine(log, file_, aside[0]);
    ExpectWorkingEmptyStore(store);
    // The mode moved along with the file; access is given back so that the file can be opened as a
    // store and its old value read.
    fs::permissions(aside[0], fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PrefsStore(aside[0]).GetString("k0"), std::string(1000, 'v')) << "kept intact";
}

// Nothing can be moved or created: the damaged file stays as it is, untouched.
TEST_F(PrefsStoreRecoveryTest, DamagedFileInReadOnlyDirectoryIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
    WriteBytes(file_, Garbage(4096));
    // Without the write bit no entry can be renamed or created, while listing and reading still
    // work.
    fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);

    LogCapture log;
    PrefsStore store(file_);
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k"), 1);
    // Restored ahead of the ASSERT below, which could otherwise leave the test with the directory
    // still read-only.
    fs::permissions(dir_.Path(), fs::perms::owner_all);

    EXPECT_TRUE(AsideFiles(file_).empty());
    EXPECT_TRUE(ReadBytes(file_) == Garbage(4096));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
    EXPECT_NE(log.Lines().front().text.find("in memory"), std::string::npos)
        << log.Lines().front().text;
}

TEST_F(PrefsStoreRecoveryTest, EmptyFileIsANewStore) {
    // SQLite takes a file of zero bytes as a new database, so nothing is moved aside and nothing
    // is logged.
    WriteBytes(file_, "");
    LogCapture log;
    PrefsStore store(file_);
    EXPECT_TRUE(AsideFiles(file_).empty());
    for (const auto& line : log.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
    ExpectWorkingEmptyStore(store);
}

TEST_F(PrefsStoreRecoveryTest, MissingDirectoriesAreCreated) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.db";
    {
        PrefsStore store(nested);
        store.SetInt("k", 3);
        store.Save();
    }
    EXPECT_EQ(PrefsStore(nested).GetInt("k"), 3);
}

TEST_F(PrefsStoreRecoveryTest, UncreatableStoreKeepsValuesInMemory) {
    // A regular file in the middle of the path stops directory creation whatever the user's
    // rights, so this test needs no skip for root.
    WriteBytes(dir_ / "blocker", "a file where a directory should be");
    const fs::path file = dir_ / "blocker" / "prefs.db";

    LogCapture log;
    PrefsStore store(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
    EXPECT_NE(log.Lines().front().text.find(file.string()), std::string::npos)
        << log.Lines().front().text;

    store.SetString("data_agreed_privacy", "true");
    store.SetFloat("MusicVolume17", 0.5f);
    // There is no file to save to; the call must neither drop the values nor log a second line.
    store.Save();
    EXPECT_EQ(store.GetString("data_agreed_privacy", "false"), "true");
    EXPECT_EQ(store.GetFloat("MusicVolume17"), 0.5f);
    EXPECT_EQ(store.File(), file);
    EXPECT_EQ(log.Lines().size(), 1u) << "working in memory is reported once, not per write";
}

}  // namespace
}  // namespace brindle
