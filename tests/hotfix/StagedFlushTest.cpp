/*
 * Checks how staged files are flushed to disk: which method is chosen, and what carrying it out
 * reports. ForFileSystem picks a method from a file system type and its ext4 options, and ForPass
 * may replace that method when a pass has many files. Both are tested with plain values, so the
 * machine needs none of those file systems. Flush then runs a method on real files in a temporary
 * folder and returns an empty string on success, or a message that names the path.
 */
#include "hotfix/StagedFlush.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Method = StagedFlush::Method;

// /proc/fs/ext4/DEVICE/options as the kernel writes it (one option a line).
constexpr const char* kOrdered = "rw\ndelalloc\nbarrier\ndata=ordered\ncommit=5\n";
constexpr const char* kWriteback = "rw\nbarrier\ndata=writeback\n";
// Of the three data modes listed here, this is the one for which flushing the whole file system is
// expected.
constexpr const char* kJournalData = "rw\nbarrier\ndata=journal\n";
// A file system made without a journal lists no data mode.
constexpr const char* kNoJournal = "rw\ndelalloc\nnojournal_checksum\nbarrier\ncommit=5\n";

// The options count only for ext4: the Xfs row passes data=ordered and still expects the whole
// file system to be flushed.
struct FileSystemCase {
    const char* name;
    std::uint64_t type;
    const char* ext4Options;
    Method expected;
};

void PrintTo(const FileSystemCase& c, std::ostream* out) { *out << c.name; }

class StagedFlushMethodTest : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(StagedFlushMethodTest, TheWholeFileSystemIsFlushedOnlyWhereNoSounderCheaperWayIsKnown) {
    EXPECT_EQ(StagedFlush::ForFileSystem(GetParam().type, GetParam().ext4Options), GetParam().expected);
}

// An empty option text means nothing is known, so everything is flushed, while a list that simply
// names no data mode gives EachFile. The xdata=ordered row must end like the latter, which a plain
// search for data=ordered inside the text would get wrong. A data mode that is not recognised
// falls back to the whole file system.
INSTANTIATE_TEST_SUITE_P(
    FileSystems, StagedFlushMethodTest,
    ::testing::Values(
        FileSystemCase{"Ext4Ordered", StagedFlush::kExt4Magic, kOrdered, Method::OwnWriteBack},
        FileSystemCase{"Ext4Writeback", StagedFlush::kExt4Magic, kWriteback, Method::OwnWriteBack},
        FileSystemCase{"Ext4JournalData", StagedFlush::kExt4Magic, kJournalData, Method::WholeFileSystem},
        FileSystemCase{"Ext4WithoutJournal", StagedFlush::kExt4Magic, kNoJournal, Method::EachFile},
        FileSystemCase{"Ext4OptionsUnreadable", StagedFlush::kExt4Magic, "", Method::WholeFileSystem},
        FileSystemCase{"Ext4ModeOnlyInsideAnotherOption", StagedFlush::kExt4Magic, "rw\nxdata=ordered\n",
                       Method::EachFile},
        FileSystemCase{"Ext4UnknownDataMode", StagedFlush::kExt4Magic, "rw\ndata=other\n", Method::WholeFileSystem},
        FileSystemCase{"F2fs", StagedFlush::kF2fsMagic, "", Method::OwnWriteBack},
        FileSystemCase{"Tmpfs", 0x01021994, "", Method::WholeFileSystem},
        FileSystemCase{"Xfs", 0x58465342, kOrdered, Method::WholeFileSystem},
        FileSystemCase{"Btrfs", 0x9123683E, "", Method::WholeFileSystem}),
    [](const ::testing::TestParamInfo<FileSystemCase>& row) { return std::string(row.param.name); });

// The fileSystem field is the method already chosen for the file system, before the number of
// files is considered.
struct PassCase {
    const char* name;
    Method fileSystem;
    int files;
    Method expected;
};

void PrintTo(const PassCase& c, std::ostream* out) { *out << c.name; }

class StagedFlushPassTest : public ::testing::TestWithParam<PassCase> {};

// In these rows only EachFile gives way to a count; the other two methods come back unchanged,
// whether for 1 file or 20000.
TEST_P(StagedFlushPassTest, OnlyASmallPassFlushesEachFileItself) {
    EXPECT_EQ(StagedFlush::ForPass(GetParam().fileSystem, GetParam().files), GetParam().expected);
}

// The limit itself still flushes file by file, and one more file switches over. The edge rows
// follow kEachFileMost when it changes, but the fixed rows hold only while it is at least 1 and
// below 2000.
INSTANTIATE_TEST_SUITE_P(
    Passes, StagedFlushPassTest,
    ::testing::Values(PassCase{"OneFile", Method::EachFile, 1, Method::EachFile},
                      PassCase{"AtTheLimit", Method::EachFile, StagedFlush::kEachFileMost, Method::EachFile},
                      PassCase{"OneOverTheLimit", Method::EachFile, StagedFlush::kEachFileMost + 1,
                               Method::WholeFileSystem},
                      PassCase{"TwoThousandFiles", Method::EachFile, 2000, Method::WholeFileSystem},
                      PassCase{"OwnWriteBackAtAnyCount", Method::OwnWriteBack, 20000, Method::OwnWriteBack},
                      PassCase{"WholeFileSystemAtAnyCount", Method::WholeFileSystem, 1, Method::WholeFileSystem}),
    [](const ::testing::TestParamInfo<PassCase>& row) { return std::string(row.param.name); });

// Unlike the tables above, this asks about a real folder, so For has to find out the type by
// itself.
TEST(StagedFlushTest, ATmpfsFolderIsFlushedWhole) {
    struct statfs fileSystem {};
    ASSERT_EQ(statfs("/dev/shm", &fileSystem), 0);
    // The type and width of f_type differ between platforms; cutting it to 32 bits makes the
    // comparison the same on all of them.
    if (static_cast<std::uint32_t>(fileSystem.f_type) != 0x01021994) GTEST_SKIP() << "/dev/shm is not a tmpfs here";
    EXPECT_EQ(StagedFlush::For("/dev/shm"), Method::WholeFileSystem);
}

struct MethodCase {
    const char* name;
    Method method;
};

void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }

class StagedFlushRunTest : public ::testing::TestWithParam<MethodCase> {
protected:
    // The temporary stream closes at the end of its statement, so the bytes have left its buffer
    // before Flush opens the file. The key serves as content, which keeps the file from being
    // empty.
    void Stage(const std::string& key) {
        fs::create_directories((staging / key).parent_path());
        std::ofstream(staging / key, std::ios::binary) << key;
    }
    test::TempDir tmp;
    // Initialised from tmp, so it must stay declared after it.
    fs::path staging = tmp / "HotFixTemp";
};

TEST_P(StagedFlushRunTest, FlushesTheStagedFilesAndSkipsOnesAlreadyMoved) {
    Stage("AssetBundles/a.bundle");
    Stage("HotFixDll/HotFix_Project.dll");
    // The folder AssetBundles exists but gone.bundle was not staged in it. Such a missing file
    // counts as already moved and must not turn into an error.
    EXPECT_EQ(StagedFlush::Flush(GetParam().method, {"AssetBundles/a.bundle", "AssetBundles/gone.bundle",
                                              "HotFixDll/HotFix_Project.dll"}, staging),
              "");
}

INSTANTIATE_TEST_SUITE_P(Methods, StagedFlushRunTest,
                         ::testing::Values(MethodCase{"WholeFileSystem", Method::WholeFileSystem},
                                           MethodCase{"OwnWriteBack", Method::OwnWriteBack},
                                           MethodCase{"EachFile", Method::EachFile}),
                         [](const ::testing::TestParamInfo<MethodCase>& row) { return std::string(row.param.name); });

// A fixture of its own lets these tests run with fewer methods than the run tests: only the two
// that are expected to report on a single file.
class StagedFlushErrorTest : public ::testing::TestWithParam<MethodCase> {};

TEST_P(StagedFlushErrorTest, AStagedPathThatCannotBeOpenedIsReported) {
    // Opening a path below a regular file fails with ENOTDIR, not with the ENOENT of a missing
    // file, so Flush has to tell the two apart.
    test::TempDir tmp;
    fs::create_directories(tmp / "HotFixTemp");
    std::ofstream(tmp / "HotFixTemp" / "a.bundle") << "a";
    // A file where a folder should be: not "already moved", a failure.
    std::string error = StagedFlush::Flush(GetParam().method, {"a.bundle/b.bundle"}, tmp / "HotFixTemp");
    EXPECT_NE(error.find("a.bundle/b.bundle"), std::string::npos) << error;
}

TEST_P(StagedFlushErrorTest, AStagedFileThatCannotBeFlushedIsReported) {
    test::TempDir tmp;
    fs::create_directories(tmp / "HotFixTemp");
    // A pipe opens but takes no flush.
    ASSERT_EQ(::mkfifo((tmp / "HotFixTemp" / "a.bundle").c_str(), 0600), 0);
    // On Linux, opening a pipe for reading and writing does not block and gives it both ends.
    // While this descriptor is held, an open inside Flush need not wait for a partner, so it must
    // not be closed before the call returns.
    int keepOpen = ::open((tmp / "HotFixTemp" / "a.bundle").c_str(), O_RDWR | O_NONBLOCK);
    std::string error = StagedFlush::Flush(GetParam().method, {"a.bundle"}, tmp / "HotFixTemp");
    ::close(keepOpen);
    // The message must be the full path, a colon and a space, and then some reason. The wording of
    // the reason is left open.
    const std::string path = (tmp / "HotFixTemp" / "a.bundle").string() + ": ";
    EXPECT_TRUE(error.starts_with(path) && error.size() > path.size()) << error;
}

INSTANTIATE_TEST_SUITE_P(Methods, StagedFlushErrorTest,
                         ::testing::Values(MethodCase{"OwnWriteBack", Method::OwnWriteBack},
                                           MethodCase{"EachFile", Method::EachFile}),
                         [](const ::testing::TestParamInfo<MethodCase>& row) { return std::string(row.param.name); });

// Covers the method left out of the error suite. A missing file may be skipped, but a missing
// staging folder leaves nothing to flush through and has to be reported.
TEST(StagedFlushTest, AMissingStagingFolderCannotBeFlushedWhole) {
    test::TempDir tmp;
    std::string error = StagedFlush::Flush(Method::WholeFileSystem, {"a.bundle"}, tmp / "HotFixTemp");
    EXPECT_NE(error.find("HotFixTemp"), std::string::npos) << error;
}

}  // namespace
}  // namespace brindle
