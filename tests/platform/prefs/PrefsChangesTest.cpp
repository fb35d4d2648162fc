/*
 * Checks how one set of preference changes takes in a later one: Absorb() puts the later rows and
 * edits on top of the earlier and leaves the later set empty for reuse. The cases fill two sets,
 * absorb one into the other and compare the result as a line of text from Describe(). A further
 * test goes on with the same objects for several rounds, since leftovers in an emptied set would
 * show up on reuse.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include "platform/prefs/PrefsChanges.h"

namespace brindle {
namespace {

// The changes as one line: "*" for delete-all, then each row ("key=value",
// "key=-" for a deletion), then each edited key with its edits in order.
std::string Describe(const PrefsChanges& changes) {
    std::string text = changes.DeletesAll() ? "*" : "";
    for (const auto& [key, row] : changes.Changed()) {
        text += " " + key + "=";
        // An empty row means the key is deleted. Other values than strings and integers have no
        // branch here and would leave nothing after the equals sign.
        if (!row) {
            text += "-";
        } else if (const auto* s = std::get_if<std::string>(&*row)) {
            text += *s;
        } else if (const auto* i = std::get_if<std::int32_t>(&*row)) {
            text += std::to_string(*i);
        }
    }
    for (const auto& [key, edits] : changes.Edited()) {
        text += " " + key + ":";
        for (const PrefsEdit& edit : edits)
            text += "[" + std::to_string(edit.offset) + "," + std::to_string(edit.erase) + "," + edit.insert + "]";
    }
    return text;
}

// The two functions fill separate objects; expected describes the first after it has absorbed the
// second.
struct AbsorbCase {
    const char* name;
    std::function<void(PrefsChanges&)> earlier;
    std::function<void(PrefsChanges&)> later;
    std::string expected;
};

void PrintTo(const AbsorbCase& c, std::ostream* os) {
    *os << c.name;
}

const AbsorbCase kAbsorbCases[] = {
    {"IntoNothing", [](PrefsChanges&) {},
     [](PrefsChanges& c) {
         c.Set("a", 1);
         c.Edit("q", {1, 0, "x"});
     },
     " a=1 q:[1,0,x]"},
    {"EditsOfOneKeyFollowInOrder", [](PrefsChanges& c) { c.Edit("q", {1, 0, "x"}); },
     [](PrefsChanges& c) {
         c.Edit("q", {2, 1, "y"});
         // The edit at offset 0 comes last and stays last: edits are neither sorted nor merged,
         // because each applies to the text the one before it left.
         c.Edit("q", {0, 0, "z"});
     },
     " q:[1,0,x][2,1,y][0,0,z]"},
    {"AKeyEditedOnlyLaterJoinsTheOthers", [](PrefsChanges& c) { c.Edit("q", {1, 0, "x"}); },
     [](PrefsChanges& c) { c.Edit("r", {0, 0, "y"}); }, " q:[1,0,x] r:[0,0,y]"},
    {"ALaterValueReplacesEarlierEdits", [](PrefsChanges& c) { c.Edit("q", {1, 0, "x"}); },
     [](PrefsChanges& c) { c.Set("q", std::string("v")); }, " q=v"},
    {"LaterEditsApplyToAnEarlierValue", [](PrefsChanges& c) { c.Set("q", std::string("v")); },
     [](PrefsChanges& c) { c.Edit("q", {1, 0, "x"}); }, " q=v q:[1,0,x]"},
    {"ALaterDeletionKeepsNoEdits",
     [](PrefsChanges& c) {
         // The key "a" has no part in the deletion and must remain, while the edits of "q" go.
         c.Set("a", 1);
         c.Edit("q", {1, 0, "x"});
     },
     [](PrefsChanges& c) { c.Delete("q"); }, " a=1 q=-"},
    {"ALaterDeleteAllWipesWhatCameBefore",
     [](PrefsChanges& c) {
         c.Set("a", 1);
         c.Edit("q", {1, 0, "x"});
     },
     [](PrefsChanges& c) {
         c.DeleteAll();
         // Set after the delete-all, so "b" stays, while the earlier set's value and edits are
         // wiped.
         c.Set("b", 2);
     },
     "* b=2"},
    {"AnEarlierDeleteAllStays", [](PrefsChanges& c) { c.DeleteAll(); }, [](PrefsChanges& c) { c.Set("a", 1); },
     "* a=1"},
};

class PrefsChangesAbsorbTest : public ::testing::TestWithParam<AbsorbCase> {};

TEST_P(PrefsChangesAbsorbTest, GivesBothInOrderAndLeavesTheLaterEmpty) {
    PrefsChanges earlier;
    PrefsChanges later;
    GetParam().earlier(earlier);
    GetParam().later(later);
    earlier.Absorb(later);
    EXPECT_EQ(Describe(earlier), GetParam().expected);
    EXPECT_TRUE(later.Empty());
    // Would show a leftover row or key that Empty() failed to count.
    EXPECT_EQ(Describe(later), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsChangesAbsorbTest, ::testing::ValuesIn(kAbsorbCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A store's changes are absorbed after every Save and filled again: the room
// they keep for an edited key must take the next key's name, whichever it is.
TEST(PrefsChangesTest, ChangesAbsorbedAgainAndAgainKeepEachEditUnderItsKey) {
    PrefsChanges waiting;
    PrefsChanges unsaved;
    // The keys repeat, change and come back, so an emptied set is filled under the same name, a
    // new one and an older one.
    const char* keys[] = {"q", "q", "r", "q", "s", "s"};
    for (std::size_t round = 0; round < std::size(keys); ++round) {
        // The round is both offset and text, so an edit filed under a wrong key can be recognised:
        // round 3 has to end up as [3,0,3] under "q".
        unsaved.Edit(keys[round], {round, 0, std::to_string(round)});
        waiting.Absorb(unsaved);
        EXPECT_TRUE(unsaved.Empty()) << "round " << round;
    }
    EXPECT_EQ(Describe(waiting), " q:[0,0,0][1,0,1][3,0,3] r:[2,0,2] s:[4,0,4][5,0,5]");
    // Handing everything on, as the writer does to its commit, empties it too.
    PrefsChanges committing;
    committing.Absorb(waiting);
    EXPECT_TRUE(waiting.Empty());
    unsaved.Edit("t", {0, 1, "x"});
    waiting.Absorb(unsaved);
    // Had "q", "r" or "s" kept an entry, even one without edits, its name would be listed here.
    EXPECT_EQ(Describe(waiting), " t:[0,1,x]");
}

}  // namespace
}  // namespace brindle
