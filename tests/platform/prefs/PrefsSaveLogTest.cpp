#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "StoreChild.h"
#include "TempDir.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsSaveLog.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

void AppendBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

// Compares what decoding gave with what was appended, value types and float
// bits included (NaN != NaN, 0.0f == -0.0f would hide a fault).
void ExpectSameChanges(const PrefsChanges& read, const PrefsChanges& written) {
    EXPECT_EQ(read.DeletesAll(), written.DeletesAll());
    ASSERT_EQ(read.Changed().size(), written.Changed().size());
    auto w = written.Changed().begin();
    for (const auto& [key, value] : read.Changed()) {
        EXPECT_EQ(key, w->first);
        ASSERT_EQ(value.has_value(), w->second.has_value()) << key;
        if (value) {
            ASSERT_EQ(value->index(), w->second->index()) << key;
            if (const float* f = std::get_if<float>(&*value)) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(*f),
                          std::bit_cast<std::uint32_t>(std::get<float>(*w->second)))
                    << key;
            } else {
                EXPECT_TRUE(*value == *w->second) << key;
            }
        }
        ++w;
    }
    ASSERT_EQ(read.Edited().size(), written.Edited().size());
    auto e = written.Edited().begin();
    for (const auto& [key, edits] : read.Edited()) {
        EXPECT_EQ(key, e->first);
        ASSERT_EQ(edits.size(), e->second.size()) << key;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(edits[i].offset, e->second[i].offset) << key << " edit " << i;
            EXPECT_EQ(edits[i].erase, e->second[i].erase) << key << " edit " << i;
            EXPECT_EQ(edits[i].insert, e->second[i].insert) << key << " edit " << i;
        }
        ++e;
    }
}

PrefsChanges EveryKind() {
    PrefsChanges changes;
    changes.Set("text", std::string("line\0with nul", 13));
    changes.Set("empty", std::string());
    changes.Set(std::string(300, 'k'), std::string(70'000, 'v'));
    changes.Set("lowest", std::numeric_limits<std::int32_t>::min());
    changes.Set("minus one", std::int32_t{-1});
    changes.Set("nan", std::numeric_limits<float>::quiet_NaN());
    changes.Set("minus zero", -0.0f);
    changes.Set("", 2.5f);
    changes.Delete("gone");
    return changes;
}

PrefsChanges DeleteAllThen(std::string_view key, std::int32_t value) {
    PrefsChanges changes;
    changes.DeleteAll();
    if (!key.empty()) changes.Set(key, value);
    return changes;
}

class PrefsSaveLogTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.db-saves";
};

TEST_F(PrefsSaveLogTest, RecordsReadBackInOrderAsWritten) {
    const std::vector<PrefsChanges> written = {EveryKind(), DeleteAllThen("", 0),
                                               DeleteAllThen("after", 7), EveryKind()};
    {
        PrefsSaveLog log(file_);
        EXPECT_TRUE(log.Read().records.empty());
        for (const PrefsChanges& changes : written) log.Append(changes, {});
    }
    const PrefsSaveLog::Contents contents = PrefsSaveLog(file_).Read();
    EXPECT_FALSE(contents.droppedTail);
    ASSERT_EQ(contents.records.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        ExpectSameChanges(contents.records[i], written[i]);
    }
}

TEST_F(PrefsSaveLogTest, TruncateEmptiesAndLaterRecordsStartAfresh) {
    PrefsSaveLog log(file_);
    log.Append(EveryKind(), {});
    log.Truncate();
    EXPECT_EQ(fs::file_size(file_), 0u);
    EXPECT_TRUE(log.Read().records.empty());
    log.Append(DeleteAllThen("k", 1), {});
    const PrefsSaveLog::Contents contents = log.Read();
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_FALSE(contents.droppedTail);
    ExpectSameChanges(contents.records[0], DeleteAllThen("k", 1));
}

TEST_F(PrefsSaveLogTest, DropFrontKeepsTheRecordsAfterTheCut) {
    PrefsSaveLog log(file_);
    log.Append(DeleteAllThen("first", 1), {});
    log.Append(EveryKind(), {});
    const std::uint64_t cut = log.Size();
    EXPECT_EQ(cut, fs::file_size(file_));
    log.Append(DeleteAllThen("third", 3), {});
    log.DropFront(cut);
    EXPECT_EQ(log.Size(), fs::file_size(file_));
    log.Append(DeleteAllThen("fourth", 4), {});

    const PrefsSaveLog::Contents contents = PrefsSaveLog(file_).Read();
    EXPECT_FALSE(contents.droppedTail);
    ASSERT_EQ(contents.records.size(), 2u);
    ExpectSameChanges(contents.records[0], DeleteAllThen("third", 3));
    ExpectSameChanges(contents.records[1], DeleteAllThen("fourth", 4));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1)
        << "only the log itself";
}

TEST_F(PrefsSaveLogTest, ReplaceLeavesOneRecordOfTheNewestValueOfEachKey) {
    PrefsSaveLog log(file_);
    log.Append(DeleteAllThen("old", 1), {});
    PrefsChanges first;
    first.Set("queue", std::string(1000, 'a'));
    first.Set("kept", 7);
    PrefsChanges second = DeleteAllThen("queue", 2);
    second.Set("gone", 3);
    PrefsChanges third;
    third.Set("queue", std::string("newest"));
    third.Delete("gone");
    const PrefsChanges* layers[] = {&first, &second, &third};
    log.Replace(layers, {});
    EXPECT_EQ(log.Size(), fs::file_size(file_));
    log.Append(DeleteAllThen("after", 4), {});

    PrefsChanges expected = std::move(first);
    expected.Absorb(std::move(second));
    expected.Absorb(std::move(third));
    const PrefsSaveLog::Contents contents = PrefsSaveLog(file_).Read();
    EXPECT_FALSE(contents.droppedTail);
    ASSERT_EQ(contents.records.size(), 2u);
    ExpectSameChanges(contents.records[0], expected);
    EXPECT_TRUE(contents.records[0].DeletesAll()) << "the middle layer's delete-all stands";
    EXPECT_FALSE(contents.records[0].Changed().contains("kept"));
    ExpectSameChanges(contents.records[1], DeleteAllThen("after", 4));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1)
        << "only the log itself";
}

PrefsChanges Edits(std::string_view key, std::vector<PrefsEdit> edits) {
    PrefsChanges changes;
    for (PrefsEdit& edit : edits) changes.Edit(key, std::move(edit));
    return changes;
}

PrefsChanges SetText(std::string_view key, std::string text) {
    PrefsChanges changes;
    changes.Set(key, std::move(text));
    return changes;
}

// What the log holds before a Save that edits "queue" in place.
struct EditedSaveCase {
    const char* name;
    std::function<void(PrefsSaveLog&)> before;
    bool asEdits;  // or whole, from the store's current value
};

void PrintTo(const EditedSaveCase& c, std::ostream* os) {
    *os << c.name;
}

const EditedSaveCase kEditedSaveCases[] = {
    {"AFreshLog", [](PrefsSaveLog&) {}, false},
    {"TheWholeValue", [](PrefsSaveLog& log) { log.Append(SetText("queue", "[a]"), {}); }, true},
    {"TheWholeValueThenEdits",
     [](PrefsSaveLog& log) {
         log.Append(SetText("queue", "[]"), {});
         log.Append(Edits("queue", {{1, 0, "a"}}), {{"queue", std::string("[a]")}});
     },
     true},
    {"AnotherKeyOnly", [](PrefsSaveLog& log) { log.Append(SetText("other", "[a]"), {}); }, false},
    {"TheWholeValueThenTruncated",
     [](PrefsSaveLog& log) {
         log.Append(SetText("queue", "[a]"), {});
         log.Truncate();
     },
     false},
    {"TheWholeValueThenCut",
     [](PrefsSaveLog& log) {
         log.Append(SetText("queue", "[a]"), {});
         log.Append(SetText("other", "x"), {});
         log.DropFront(log.Size());
     },
     false},
    {"TheWholeValueThenEverythingDeleted",
     [](PrefsSaveLog& log) {
         log.Append(SetText("queue", "[a]"), {});
         log.Append(DeleteAllThen("other", 1), {});
     },
     false},
    {"ACompactionThatHeldIt",
     [](PrefsSaveLog& log) {
         const PrefsChanges edited = Edits("queue", {{1, 0, "a"}});
         const PrefsChanges* layers[] = {&edited};
         log.Replace(layers, {{"queue", std::string("[a]")}});
     },
     true},
    {"ACompactionWithoutIt",
     [](PrefsSaveLog& log) {
         log.Append(SetText("queue", "[a]"), {});
         const PrefsChanges other = SetText("other", "x");
         const PrefsChanges* layers[] = {&other};
         log.Replace(layers, {});
     },
     false},
};

class PrefsSaveLogEditTest : public PrefsSaveLogTest,
                             public ::testing::WithParamInterface<EditedSaveCase> {};

// An edit goes into the log as an edit only on top of a whole value the log
// holds itself; otherwise the key goes in whole, as it stands in the store.
TEST_P(PrefsSaveLogEditTest, AnEditedKeyIsRecordedAsItsEditsOnlyOverAWholeValueInTheLog) {
    PrefsSaveLog log(file_);
    GetParam().before(log);
    const std::size_t recordsBefore = log.Read().records.size();
    const PrefsChanges edited = Edits("queue", {{2, 0, std::string(",b\0c", 4)}, {1, 1, "A"}});
    const PrefsRows current = {{"queue", std::string("[A,b\0c]", 7)}, {"unrelated", 5}};
    log.Append(edited, current);
    EXPECT_EQ(log.Size(), fs::file_size(file_));
    EXPECT_EQ(log.HoldsEdits(), GetParam().asEdits);

    const PrefsSaveLog::Contents contents = PrefsSaveLog(file_).Read();
    EXPECT_FALSE(contents.droppedTail);
    ASSERT_EQ(contents.records.size(), recordsBefore + 1);
    ExpectSameChanges(contents.records.back(),
                      GetParam().asEdits ? edited : SetText("queue", std::string("[A,b\0c]", 7)));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsSaveLogEditTest, ::testing::ValuesIn(kEditedSaveCases),
                         [](const auto& param) { return std::string(param.param.name); });

// What a kill or a bad disk can leave after two whole records.
struct TailCase {
    const char* name;
    std::function<void(const fs::path&, std::uintmax_t wholeSize)> damage;
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

// Appends a third record, then cuts the file to wholeSize + keep bytes.
void CutThirdRecord(const fs::path& file, std::uintmax_t wholeSize, std::uintmax_t keep) {
    PrefsSaveLog(file).Append(EveryKind(), {});
    fs::resize_file(file, wholeSize + keep);
}

// Flips one bit of the third record, at offset from its start.
void FlipInThirdRecord(const fs::path& file, std::uintmax_t wholeSize, std::uintmax_t offset) {
    PrefsSaveLog(file).Append(DeleteAllThen("third", 3), {});
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(static_cast<std::streamoff>(wholeSize + offset));
    const char byte = static_cast<char>(io.get());
    io.seekp(static_cast<std::streamoff>(wholeSize + offset));
    io.put(static_cast<char>(byte ^ 0x10));
}

const TailCase kTailCases[] = {
    {"CutInTheMagic", [](const fs::path& f, std::uintmax_t n) { CutThirdRecord(f, n, 3); }},
    {"CutInTheHeader", [](const fs::path& f, std::uintmax_t n) { CutThirdRecord(f, n, 9); }},
    {"HeaderOnly", [](const fs::path& f, std::uintmax_t n) { CutThirdRecord(f, n, 12); }},
    {"CutInThePayload", [](const fs::path& f, std::uintmax_t n) { CutThirdRecord(f, n, 5000); }},
    {"OneByteShort",
     [](const fs::path& f, std::uintmax_t) {
         PrefsSaveLog(f).Append(EveryKind(), {});
         fs::resize_file(f, fs::file_size(f) - 1);
     }},
    {"FlippedMagic", [](const fs::path& f, std::uintmax_t n) { FlipInThirdRecord(f, n, 1); }},
    {"FlippedLength", [](const fs::path& f, std::uintmax_t n) { FlipInThirdRecord(f, n, 4); }},
    {"FlippedPayload", [](const fs::path& f, std::uintmax_t n) { FlipInThirdRecord(f, n, 14); }},
    {"ZeroedTail",
     [](const fs::path& f, std::uintmax_t) { AppendBytes(f, std::string(64, '\0')); }},
    // Whatever follows a damaged record is not trusted either.
    {"WholeRecordAfterADamagedOne",
     [](const fs::path& f, std::uintmax_t n) {
         FlipInThirdRecord(f, n, 14);
         PrefsSaveLog(f).Append(DeleteAllThen("fourth", 4), {});
     }},
};

class PrefsSaveLogTailTest : public PrefsSaveLogTest,
                             public ::testing::WithParamInterface<TailCase> {};

TEST_P(PrefsSaveLogTailTest, ReadingStopsBeforeTheFirstBadRecord) {
    {
        PrefsSaveLog log(file_);
        log.Append(DeleteAllThen("first", 1), {});
        log.Append(EveryKind(), {});
    }
    GetParam().damage(file_, fs::file_size(file_));

    const PrefsSaveLog::Contents contents = PrefsSaveLog(file_).Read();
    EXPECT_TRUE(contents.droppedTail);
    ASSERT_EQ(contents.records.size(), 2u);
    ExpectSameChanges(contents.records[0], DeleteAllThen("first", 1));
    ExpectSameChanges(contents.records[1], EveryKind());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsSaveLogTailTest, ::testing::ValuesIn(kTailCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The save log as the store uses it: replayed at open, then emptied.
class PrefsStoreSaveLogTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.db";
    fs::path saveLog_ = dir_ / "prefs.db-saves";
};

TEST_F(PrefsStoreSaveLogTest, ATornLastRecordIsDroppedWithOneWarningAndTheRestApplied) {
    {
        PrefsStore store(file_);
        store.SetString("kept", "committed");
        store.SetInt("n", 1);
        store.Save();
    }
    {
        PrefsSaveLog log(saveLog_);
        PrefsChanges first;
        first.Set("n", std::int32_t{2});
        first.Set("text", std::string("from the log"));
        log.Append(first, {});
        PrefsChanges second;
        second.Delete("text");
        second.Set("n", std::int32_t{3});
        log.Append(second, {});
        PrefsChanges torn;
        torn.Set("n", std::int32_t{4});
        torn.Set("torn", std::string(1000, 't'));
        log.Append(torn, {});
    }
    fs::resize_file(saveLog_, fs::file_size(saveLog_) - 100);

    LogCapture log;
    {
        PrefsStore store(file_);
        EXPECT_EQ(store.GetInt("n"), 3);
        EXPECT_EQ(store.GetString("kept"), "committed");
        EXPECT_FALSE(store.HasKey("text"));
        EXPECT_FALSE(store.HasKey("torn"));
        EXPECT_EQ(fs::file_size(saveLog_), 0u) << "replayed and emptied at open";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines().front().level, LogLevel::Warning);
        EXPECT_EQ(log.Lines().front().text,
                  "prefs store: dropped an unfinished save record: " + saveLog_.string());
    }
    // Committed, not only read: a second open finds the same without the log.
    PrefsStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("n"), 3);
    EXPECT_EQ(reopened.GetString("kept"), "committed");
    EXPECT_FALSE(reopened.HasKey("torn"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Saves each committed before the next (a shell at frame rate): the log is
// not emptied after every commit, so a value edited in place is recorded
// whole once and then as its edits, whether it is smaller or larger than
// the least log that is ever emptied (32 KiB).
class PrefsStoreCommittedLogTest : public PrefsStoreSaveLogTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(PrefsStoreCommittedLogTest, KeepsAValueEditedInPlaceWholeOnceThenItsEdits) {
    const std::string value(GetParam(), 'q');
    {
        PrefsStore store(file_);
        store.SetString("queue", value);
        store.Save();
        store.WaitForSaved();
        const std::uintmax_t whole = fs::file_size(saveLog_);
        ASSERT_GT(whole, value.size());
        for (int i = 1; i <= 10; ++i) {
            ASSERT_TRUE(store.EditString("queue", value.size() + i - 1, {{0, 0, "e"}}));
            store.Save();
            store.WaitForSaved();
        }
        // An edit's record is about 40 bytes; the value again would be its whole size.
        EXPECT_GE(fs::file_size(saveLog_), whole + 10 * 30) << "kept after the commits";
        EXPECT_LT(fs::file_size(saveLog_), whole + 10 * 100) << "the edits recorded, not the value again";
    }
    EXPECT_EQ(PrefsStore(file_).GetString("queue"), std::string(10, 'e') + value);
}

INSTANTIATE_TEST_SUITE_P(ValueBytes, PrefsStoreCommittedLogTest, ::testing::Values(1000, 100 * 1024),
                         [](const auto& param) { return std::to_string(param.param) + "Bytes"; });

// A value that has grown to twice what the log's last compaction left (a
// queue grown long) is recorded whole after the log is emptied, and that
// record then counts as what the log starts from: the Saves after it are
// its edits, not the whole value again at every commit.
TEST_F(PrefsStoreSaveLogTest, AValueGrownPastTheLastCompactionIsRecordedWholeOnlyOnce) {
    const std::string value(100 * 1024, 'q');
    PrefsStore store(file_);
    store.SetString("queue", value);  // compacted at once: larger than the least log compacted
    store.Save();
    store.WaitForSaved();
    ASSERT_TRUE(store.EditString("queue", value.size(), {{value.size(), 0, value}}));
    store.Save();
    store.WaitForSaved();
    std::uintmax_t whole = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(store.EditString("queue", 2 * value.size() + i, {{0, 0, "e"}}));
        store.Save();
        store.WaitForSaved();
        if (i == 0) whole = fs::file_size(saveLog_);
    }
    ASSERT_GT(whole, 2 * value.size());
    EXPECT_GE(fs::file_size(saveLog_), whole + 9 * 30) << "the later Saves recorded as edits";
    EXPECT_LT(fs::file_size(saveLog_), whole + 9 * 100);
}

// Once the log holds half of what would compact it (64 KiB for small
// values) it is emptied; a store closed with every Save committed leaves it
// empty.
TEST_F(PrefsStoreSaveLogTest, ACommittedLogIsEmptiedAtHalfTheCompactionSizeAndAtClose) {
    const std::string value(1000, 'q');
    std::uintmax_t longest = 0;
    bool emptied = false;
    {
        PrefsStore store(file_);
        for (int i = 0; i < 200; ++i) {
            store.SetString("other" + std::to_string(i % 3), value);
            store.Save();
            store.WaitForSaved();
            const std::uintmax_t size = fs::file_size(saveLog_);
            emptied = emptied || size < longest;
            longest = std::max(longest, size);
        }
        EXPECT_TRUE(emptied);
        EXPECT_LT(longest, 64 * 1024u);
        EXPECT_GT(longest, 32 * 1024u - 2 * value.size()) << "kept until it held about 32 KiB";
    }
    EXPECT_EQ(fs::file_size(saveLog_), 0u) << "emptied at close";
    PrefsStore reopened(file_);
    EXPECT_EQ(reopened.GetString("other1"), value);
}

// A log of a whole value and edits to it, found at open: the store file may
// hold none of it, or be committed up to any record already when the
// process died before emptying the log. Replaying gives the last value each
// time, never edits applied twice.
TEST_F(PrefsStoreSaveLogTest, ReplayedEditsGiveTheLastValueWhateverPartIsCommittedAlready) {
    const std::string texts[] = {"[1]", "[1,2]", "[2]", "[2,3]"};
    const std::vector<PrefsEdit> steps[] = {{{2, 0, ",2"}}, {{1, 2, ""}}, {{2, 0, ",3"}}};
    for (const char* committed : {"", "[1]", "[1,2]", "[2]", "[2,3]"}) {
        SCOPED_TRACE(std::string("the file holds \"") + committed + "\"");
        fs::remove(file_);
        fs::remove(saveLog_);
        {
            PrefsStore store(file_);
            if (*committed) store.SetString("queue", committed);
            store.Save();
        }
        {
            PrefsSaveLog log(saveLog_);
            log.Append(SetText("queue", texts[0]), {});
            for (std::size_t i = 0; i < std::size(steps); ++i)
                log.Append(Edits("queue", steps[i]), {{"queue", texts[i + 1]}});
            ASSERT_TRUE(log.HoldsEdits());
        }
        {
            PrefsStore store(file_);
            EXPECT_EQ(store.GetString("queue"), texts[3]);
            // Edits go on from the replayed value, through the store file.
            EXPECT_TRUE(store.EditString("queue", 5, {{4, 0, ",4"}}));
            store.Save();
        }
        EXPECT_EQ(PrefsStore(file_).GetString("queue"), "[2,3,4]");
    }
}

// Saves that come faster than commits never leave the writer idle, so the
// log is never emptied; it is compacted to the newest value of each key
// instead, staying within a small multiple of the live data however far the
// commits fall behind, and a kill in the middle still loses no Save.
TEST_F(PrefsStoreSaveLogTest, TheLogStaysShortWhileSavesOutpaceCommits) {
    constexpr std::int32_t kRounds = 1000;
    const std::string big(200 * 1024, 'q');
    std::uintmax_t longest = 0;
    std::int32_t lastReported = 0;
    {
        test::StoreChild child(file_,
                               [&big](PrefsStore& store, const test::StoreChild::Report& report) {
                                   for (std::int32_t round = 1;; ++round) {
                                       store.SetString("queue", big + std::to_string(round));
                                       store.SetInt("round", round);
                                       store.Save();
                                       report(round);
                                   }
                               });
        while (std::optional<std::int32_t> round = child.NextReport()) {
            lastReported = *round;
            std::error_code ignored;
            longest = std::max(longest, fs::file_size(saveLog_, ignored));
            if (*round >= kRounds) break;
        }
        ASSERT_TRUE(child.Kill());
        for (std::int32_t round : child.RemainingReports()) lastReported = round;
    }
    ASSERT_GE(lastReported, kRounds);
    // 1,000 Saves of 200 KB would append 200 MB.
    EXPECT_LT(longest, 3 * big.size());
    PrefsStore reopened(file_);
    const std::int32_t round = reopened.GetInt("round");
    EXPECT_GE(round, lastReported);
    EXPECT_LE(round, lastReported + 1);
    EXPECT_EQ(reopened.GetString("queue"), big + std::to_string(round));
}

void ExpectOneSaveLogError(const LogCapture& log, std::string_view detail) {
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
    const std::string& text = log.Lines().front().text;
    EXPECT_TRUE(text.starts_with("prefs store going on without its save log")) << text;
    EXPECT_NE(text.find(detail), std::string::npos) << text;
}

// A store whose log cannot be opened still commits every Save.
TEST_F(PrefsStoreSaveLogTest, AnUnopenableSaveLogIsReportedOnceAndSavesStillCommit) {
    fs::create_directory(saveLog_);
    LogCapture log;
    {
        PrefsStore store(file_);
        for (int i = 0; i < 3; ++i) {
            store.SetInt("n", i);
            store.Save();
        }
    }
    ExpectOneSaveLogError(log, "open " + saveLog_.string());
    fs::remove(saveLog_);
    EXPECT_EQ(PrefsStore(file_).GetInt("n", -1), 2);
}

// A log whose write fails may hold a torn record: it is removed, so nothing
// in it can replay over later commits, and the store goes on without it.
TEST_F(PrefsStoreSaveLogTest, AFailedAppendRemovesTheLogAndSavesStillCommit) {
    fs::create_symlink("/dev/full", saveLog_);
    LogCapture log;
    {
        PrefsStore store(file_);
        store.SetInt("n", 1);
        store.Save();
        EXPECT_EQ(store.GetInt("n"), 1);  // reports the failure
        ExpectOneSaveLogError(log, "append to " + saveLog_.string());
        EXPECT_FALSE(fs::exists(fs::symlink_status(saveLog_)));
        store.SetInt("n", 2);
        store.Save();
        store.WaitForSaved();
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(PrefsStore(file_).GetInt("n"), 2);
}

TEST_F(PrefsStoreSaveLogTest, AStoreInMemoryHasNoSaveLog) {
    const fs::path inCwd = fs::current_path() / ":memory:-saves";
    ASSERT_FALSE(fs::exists(inCwd));
    PrefsStore store(":memory:");
    store.SetInt("n", 1);
    store.Save();
    store.WaitForSaved();
    EXPECT_EQ(store.GetInt("n"), 1);
    EXPECT_FALSE(fs::exists(inCwd));
}

}  // namespace
}  // namespace brindle
