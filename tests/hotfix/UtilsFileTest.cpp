/*
 * Exercises the UtilsFile directory and file helpers on real trees inside a TempDir. MakeTree
 * builds a tree from a set of relative names and ListTree reads one back in the same notation, so
 * most expectations are a comparison of two sets. ReadAll supplies file content where names alone
 * prove too little. Several tests end with an absent path, which must be ignored without throwing
 * or creating anything. Every test makes its own temporary directory, so none depends on the order
 * in which they run.
 */
#include "hotfix/UtilsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Tree = std::set<std::string>;

// Entries ending in "/" are directories; a file holds its own name as content.
void MakeTree(const fs::path& root, const Tree& entries) {
    for (const std::string& entry : entries) {
        if (entry.ends_with('/')) {
            fs::create_directories(root / entry);
        } else {
            // An ofstream does not create directories, so the parent has to exist first;
            // create_directories accepts one that is already there.
            fs::create_directories((root / entry).parent_path());
            std::ofstream(root / entry, std::ios::binary) << entry;
        }
    }
}

// Gives the inverse of MakeTree: names relative to the root, directories marked by a trailing "/".
// Being a set, the result does not depend on the order in which the file system lists entries.
Tree ListTree(const fs::path& root) {
    Tree entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // generic_string writes "/" on every platform, which keeps the names comparable with the
        // literals in the tests.
        std::string name = entry.path().lexically_relative(root).generic_string();
        entries.insert(entry.is_directory() ? name + "/" : name);
    }
    return entries;
}

// Returns "" for an absent file as well as for an empty one, so tests that care about the
// difference check existence separately.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UtilsFileTest, ClearDirectoryEmptiesButKeepsTheDirectory) {
    test::TempDir tmp;
    const fs::path dir = tmp / "content";
    MakeTree(dir, {"a.txt", "b.bin", "sub/c.txt", "sub/deeper/d.txt", "empty/"});
    UtilsFile::ClearDirectory(dir);
    // Has to be fatal: is_empty throws on a path that does not exist, which would hide the real
    // failure.
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));

    UtilsFile::ClearDirectory(tmp / "absent");
    EXPECT_FALSE(fs::exists(tmp / "absent"));
}

TEST(UtilsFileTest, DeleteDirectoryRemovesTheTreeAndIgnoresMissing) {
    test::TempDir tmp;
    MakeTree(tmp / "stage", {"x/y.txt", "z.txt"});
    UtilsFile::DeleteDirectory(tmp / "stage");
    EXPECT_FALSE(fs::exists(tmp / "stage"));
    EXPECT_NO_THROW(UtilsFile::DeleteDirectory(tmp / "stage"));
}

// Expects emptied parents to go too: removing a/b leaves a empty, so a goes as well, and the climb
// stops at the root. A file or sibling in a ends the climb there. Empty directories below the
// given path are removed as well, so "a" with a/b/c and a/b/d keeps only a/f.txt.
TEST(UtilsFileTest, ClearEmptyDirRemovesEmptyChainsButNeverTheRoot) {
    struct Case {
        const char* name;
        Tree before;
        std::string dirPath;  // below the root; "" is the root itself
        Tree after;
    };
    const std::vector<Case> cases = {
        {"chain up to the root", {"a/b/"}, "a/b", {}},
        {"trailing separator", {"a/b/"}, "a/b/", {}},
        {"parent keeps a file", {"a/b/", "a/keep.txt"}, "a/b", {"a/", "a/keep.txt"}},
        {"parent keeps a sibling", {"a/b/", "a/c/x.txt"}, "a/b", {"a/", "a/c/", "a/c/x.txt"}},
        {"empty leaves below", {"a/b/c/", "a/b/d/", "a/f.txt"}, "a", {"a/", "a/f.txt"}},
        {"from the root", {"a/b/", "c/d/e.txt"}, "", {"c/", "c/d/", "c/d/e.txt"}},
        {"missing directory", {"a/x.txt"}, "gone", {"a/", "a/x.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const fs::path root = tmp / "HotFix";
        fs::create_directories(root);
        MakeTree(root, c.before);
        // Joined as text so that a trailing "/" in dirPath reaches ClearEmptyDir; for "" the
        // argument is the root with a "/" behind it, not equal as text to the second argument.
        UtilsFile::ClearEmptyDir((root.string() + "/") + c.dirPath, root);
        ASSERT_TRUE(fs::is_directory(root));
        EXPECT_EQ(ListTree(root), c.after);
    }
}

TEST(UtilsFileTest, CopyDirectorySkipsOnlyTheLastExtension) {
    test::TempDir tmp;
    MakeTree(tmp / "from", {"a.meta", "b.txt", "c.meta.txt", "noext", ".meta", "d.tar.meta", "sub/e.meta",
                            "sub/f.bin", "sub/only/g.meta"});
    UtilsFile::CopyDirectory(tmp / "from", tmp / "to", {".meta"});
    // d.tar.meta is left out because its last extension is .meta, while c.meta.txt stays because
    // its last one is .txt. The bare name ".meta" is left out too, although std::filesystem gives
    // it an empty extension. sub/only/ is still created although its one file was skipped.
    EXPECT_EQ(ListTree(tmp / "to"), (Tree{"b.txt", "c.meta.txt", "noext", "sub/", "sub/f.bin", "sub/only/"}));
    EXPECT_EQ(ReadAll(tmp / "to" / "sub/f.bin"), "sub/f.bin");

    UtilsFile::CopyDirectory(tmp / "from", tmp / "all");
    EXPECT_EQ(ListTree(tmp / "all"), ListTree(tmp / "from"));
}

TEST(UtilsFileTest, CopyDirectoryCreatesTargetEvenWhenEmptyAndIgnoresMissingSource) {
    test::TempDir tmp;
    fs::create_directories(tmp / "empty");
    UtilsFile::CopyDirectory(tmp / "empty", tmp / "out/target");
    EXPECT_TRUE(fs::is_directory(tmp / "out/target"));

    UtilsFile::CopyDirectory(tmp / "absent", tmp / "never");
    EXPECT_FALSE(fs::exists(tmp / "never"));
}

TEST(UtilsFileTest, CopyFileCreatesDirectoriesAndReplacesTarget) {
    test::TempDir tmp;
    MakeTree(tmp.Path(), {"src.txt"});
    // The old content is longer than the 7 bytes of "src.txt", so a copy that did not truncate
    // would leave a visible tail.
    UtilsFile::CreateFile(tmp / "deep/dir/dst.txt", std::string_view("an older and longer target"));
    UtilsFile::CopyFile(tmp / "src.txt", tmp / "deep/dir/dst.txt");
    EXPECT_EQ(ReadAll(tmp / "deep/dir/dst.txt"), "src.txt");

    // The source has to be checked before directories are made, otherwise "other" would be left
    // behind empty.
    UtilsFile::CopyFile(tmp / "absent.txt", tmp / "other/dst.txt");
    EXPECT_FALSE(fs::exists(tmp / "other"));
}

TEST(UtilsFileTest, CreateFileOverLongerFileLeavesOnlyNewContent) {
    test::TempDir tmp;
    const fs::path text = tmp / "new/dir/manifest.txt";
    UtilsFile::CreateFile(text, std::string_view("{\"a\":\"0123456789\",\"b\":\"0123456789\"}"));
    UtilsFile::CreateFile(text, std::string_view("{}"));
    EXPECT_EQ(ReadAll(text), "{}");

    const fs::path bytes = tmp / "bin/HotFix_Project.dll";
    UtilsFile::CreateFile(bytes, std::vector<std::uint8_t>(4096, 0x5A));
    const std::vector<std::uint8_t> shorter = {0x00, 0xFF, 0x0A};
    UtilsFile::CreateFile(bytes, shorter);
    // The length is given explicitly because the first byte is zero and would end a C string at
    // once.
    EXPECT_EQ(ReadAll(bytes), std::string("\x00\xFF\x0A", 3));

    // An empty span must still leave a file, cut from 3 bytes to 0, rather than be treated as
    // nothing to write.
    UtilsFile::CreateFile(bytes, std::span<const std::uint8_t>());
    ASSERT_TRUE(fs::is_regular_file(bytes));
    EXPECT_EQ(fs::file_size(bytes), 0u);
}

TEST(UtilsFileTest, WalkDirectoryVisitsPreOrderWithMatchingTargets) {
    test::TempDir tmp;
    const fs::path root = tmp / "src";
    MakeTree(root, {"f1.txt", "d1/f2.txt", "d1/d2/"});
    std::vector<std::pair<std::string, std::string>> visits;
    UtilsFile::WalkDirectory(root, "T", [&](const std::string& a, const std::string& b) {
        visits.emplace_back(fs::path(a).lexically_relative(tmp.Path()).generic_string(), b);
    });
    // A directory is reported before its content, and its files before its subdirectories. No
    // directory here holds two files or two subdirectories, so the platform's listing order cannot
    // change the result.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"src", "T"}, {"src/f1.txt", "T/f1.txt"}, {"src/d1", "T/d1"},
        {"src/d1/f2.txt", "T/d1/f2.txt"}, {"src/d1/d2", "T/d1/d2"},
    };
    EXPECT_EQ(visits, expected);

    visits.clear();
    UtilsFile::WalkDirectory(tmp / "absent", "T", [&](const std::string& a, const std::string& b) {
        visits.emplace_back(a, b);
    });
    EXPECT_TRUE(visits.empty());
}

TEST(UtilsFileTest, WalkDirectoryStopsWhereACallbackRemovedTheDirectory) {
    test::TempDir tmp;
    const fs::path root = tmp / "src";
    MakeTree(root, {"doomed/f.txt", "doomed/inner/g.txt"});
    const std::string doomed = (root / "doomed").string();
    std::vector<std::string> visited;
    LogCapture log;
    UtilsFile::WalkDirectory(root, "", [&](const std::string& a, const std::string&) {
        visited.push_back(fs::path(a).lexically_relative(root).generic_string());
        // Deletes the directory while the walk is still inside it. The walk must then log one
        // warning for that directory and not go on to doomed/inner.
        if (a == (root / "doomed" / "f.txt").string()) fs::remove_all(root / "doomed");
    });
    // "." is the root itself, since a path taken relative to itself is ".".
    EXPECT_THAT(visited, testing::ElementsAre(".", "doomed", "doomed/f.txt"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Directory is not exists, Directory path:" + doomed), 1);
}

}  // namespace
}  // namespace brindle
