/*
 * Checks that a data directory has one lock holder at a time, across processes and within one, and
 * that a refusal states its reason.
 */
#include "app/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace brindle {
namespace {

// The child reports through ready whether it got the lock, then blocks on release, so the parent's
// attempt falls while the lock is held.
TEST(DataDirectoryLockTest, AnotherProcessIsRefusedWithTheOwnersPidUntilTheOwnerEnds) {
    test::TempDir dir;
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors, so the lock ends with the
        // process itself.
        DataDirectoryLock lock(dir.Path());
        char held = lock.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        (void)!::read(release[0], &held, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    {
        DataDirectoryLock second(dir.Path());
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.Refusal(), "data directory in use by pid " + std::to_string(child));
    }
    (void)!::write(release[1], "x", 1);
    // Waiting for the child's end comes before the next attempt, which could otherwise still meet
    // its lock.
    int status = 0;
    ::waitpid(child, &status, 0);
    DataDirectoryLock after(dir.Path());
    EXPECT_TRUE(after.Held()) << after.Refusal();
    EXPECT_EQ(after.Refusal(), "");
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(DataDirectoryLockTest, TwoLocksInOneProcessExcludeEachOther) {
    test::TempDir dir;
    auto first = std::make_unique<DataDirectoryLock>(dir.Path());
    ASSERT_TRUE(first->Held());
    DataDirectoryLock refused(dir.Path());
    EXPECT_EQ(refused.Refusal(), "data directory in use by pid " + std::to_string(::getpid()));
    // The unique_ptr lets the first lock go in mid-test, while the refused object still exists.
    first.reset();
    EXPECT_TRUE(DataDirectoryLock(dir.Path()).Held());
}

TEST(DataDirectoryLockTest, MissingDirectoryIsRefusedWithTheReason) {
    test::TempDir dir;
    DataDirectoryLock lock(dir.Path() / "missing");
    EXPECT_FALSE(lock.Held());
    EXPECT_NE(lock.Refusal().find("No such file or directory"), std::string::npos) << lock.Refusal();
}

}  // namespace
}  // namespace brindle
