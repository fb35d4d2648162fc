#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "DisplayTurn.h"

namespace brindle {
namespace {

using std::chrono::milliseconds;
using test::DisplayTurn;

// Displays of a host named after this process, which no server uses and no
// other test run shares: the turns are only lock files.
class DisplayTurnTest : public ::testing::Test {
protected:
    static std::string Display(int number) {
        return "turn-test-" + std::to_string(::getpid()) + ":" + std::to_string(number);
    }
    void TearDown() override {
        for (int number : {1, 2}) std::filesystem::remove(DisplayTurn::LockFile(Display(number)));
    }
};

// Window cases of two test runs on two servers (two engineers' xvfb-run on
// one machine) do not wait for each other.
TEST_F(DisplayTurnTest, TurnsOnTwoDisplaysAreHeldAtOnce) {
    const DisplayTurn first(Display(1), milliseconds(2000));
    ASSERT_TRUE(first.Held());
    const DisplayTurn second(Display(2), milliseconds(200));
    EXPECT_TRUE(second.Held()) << "a case on another display waited for this one";
}

// On one display (any of its screens) a second case waits for the first, up
// to its patience, and has the turn once the first gives it up.
TEST_F(DisplayTurnTest, ASecondTurnOnTheSameDisplayWaitsForTheFirst) {
    std::optional<DisplayTurn> first;
    first.emplace(Display(1), milliseconds(2000));
    ASSERT_TRUE(first->Held());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DisplayTurn(Display(1) + ".0", milliseconds(300)).Held());
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300)) << "gave up before its patience";
    first.reset();
    EXPECT_TRUE(DisplayTurn(Display(1), milliseconds(2000)).Held());
}

}  // namespace
}  // namespace brindle
