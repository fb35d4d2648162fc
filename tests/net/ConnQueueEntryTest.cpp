/*
 * Checks that the two flags of a queue entry can be changed inside its serialised text while
 * everything else stays the same. EntryText builds the text for a given pair of flags, and each
 * FlagCase starts an entry from one pair, sets another and compares the result with freshly built
 * text.
 */
#include "net/ConnQueueEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace brindle {
namespace {

// The action "true" and the inner "issending":false are decoys: an edit that matched the wrong
// place would show up in the comparison.
std::string EntryText(bool issending, bool isreconnect) {
    return std::string(ConnQueueEntry::Opening(issending)) + R"({"isreconnect":)" +
           (isreconnect ? "true" : "false") +
           R"(,"cmd":"m","body":{"action":"true","data":{"issending":false}},"seq":7}})";
}

struct FlagCase {
    const char* name;
    bool sending, reconnect;  // before
    bool toSending, toReconnect;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnQueueEntryTest : public ::testing::TestWithParam<FlagCase> {};

// Only the flags change; the rest of the text, which may hold the same
// words, stays as it was.
TEST_P(ConnQueueEntryTest, AChangedFlagRewritesOnlyThatFlag) {
    const FlagCase& c = GetParam();
    ConnQueueEntry entry(EntryText(c.sending, c.reconnect), 7);
    EXPECT_EQ(entry.IsSending(), c.sending);
    EXPECT_EQ(entry.IsReconnect(), c.reconnect);
    // Turning false into true shortens the text by one character, so what follows the flag has to
    // move with it.
    entry.SetFlags(c.toSending, c.toReconnect);
    EXPECT_EQ(entry.Text(), EntryText(c.toSending, c.toReconnect));
    EXPECT_EQ(entry.IsSending(), c.toSending);
    EXPECT_EQ(entry.IsReconnect(), c.toReconnect);
    EXPECT_EQ(entry.Seq(), 7);
    const std::string text = EntryText(c.toSending, c.toReconnect);
    // The config object starts at its isreconnect member. The text ends in "seq":7}}, and dropping
    // the last brace, which closes the entry, leaves the config ending in "seq":7}.
    const std::string config = text.substr(text.find(R"({"isreconnect")"));
    EXPECT_EQ(entry.Config(), config.substr(0, config.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ConnQueueEntryTest,
    ::testing::Values(FlagCase{"Unchanged", false, false, false, false},
                      FlagCase{"BecomesDue", false, false, true, false},
                      FlagCase{"Transmitted", true, false, false, false},
                      FlagCase{"ResentAndDue", false, false, true, true},
                      FlagCase{"ResentNotDue", true, false, false, true},
                      FlagCase{"ResentTransmitted", true, true, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
