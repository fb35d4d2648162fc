/*
 * Runs a table of small scripts against a new PrefsStore and checks that one key then answers with
 * exactly the expected value and type. Each case acts on the store, is checked at once, then
 * saved, closed and checked again through a second store on the same file. The same ExpectAnswers
 * serves both times, so a difference between the values in memory and those on disk shows up as a
 * failure. Cases that edit strings also check the result of EditString inside their own script.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <variant>

#include "TempDir.h"
#include "platform/log/LogCapture.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

struct Missing {};
// What a key should answer afterwards: nothing, or one value of one type.
using Expected = std::variant<Missing, std::string, std::int32_t, float>;

// Fallbacks no case stores, so a fallback answer can't pass for a value.
constexpr std::string_view kStringFallback = "fallback";
constexpr std::int32_t kIntFallback = -424242;
constexpr float kFloatFallback = -4.25e-3f;

// The script starts from an empty store and may call Save itself; the test saves once more
// afterwards. Only the named key is checked.
struct TypedCase {
    const char* name;
    std::function<void(PrefsStore&)> act;
    std::string key;
    Expected expected;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

// Asks for the key as all three types, since a getter of the wrong type must give its fallback and
// not convert. After SetString("k", "7"), for example, GetInt must answer -424242, not 7.
void ExpectAnswers(const PrefsStore& store, const std::string& key, const Expected& expected) {
    // At most one of these pointers is set; for Missing all three are null and each getter is
    // expected to give its fallback.
    const auto* text = std::get_if<std::string>(&expected);
    const auto* number = std::get_if<std::int32_t>(&expected);
    const auto* real = std::get_if<float>(&expected);

    EXPECT_EQ(store.HasKey(key), !std::holds_alternative<Missing>(expected));
    EXPECT_EQ(store.GetString(key, kStringFallback), text ? *text : std::string(kStringFallback));
    EXPECT_EQ(store.GetInt(key, kIntFallback), number ? *number : kIntFallback);
    const float answered = store.GetFloat(key, kFloatFallback);
    const float wanted = real ? *real : kFloatFallback;
    // NaN differs from itself and has many bit patterns, so it is enough that the answer is some
    // NaN.
    if (std::isnan(wanted)) {
        EXPECT_TRUE(std::isnan(answered));
    } else {
        // Bit for bit: keeps -0.0 apart from 0.0 and denormals exact.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(answered), std::bit_cast<std::uint32_t>(wanted))
            << answered << " vs " << wanted;
    }
}

std::string Megabyte() {
    std::string value;
    value.reserve(1 << 20);
    // The running number makes the text differ along its length, so a lost or misplaced piece
    // can't go unnoticed. The loop may overshoot, and the resize then cuts to exactly 1,048,576
    // bytes, perhaps in the middle of an entry.
    for (int i = 0; value.size() < (1u << 20); ++i) value += "{\"seq\":" + std::to_string(i) + "},";
    value.resize(1 << 20);
    return value;
}

// Mixes characters of two, three and four bytes in UTF-8. These constants must stay above the case
// table, which copies them during static initialization in order of definition.
const std::string kUnicode = "音量 ✓ ключ 🎵 é";
// The explicit length, 6 + 1 + 5 = 12, keeps the part after the NUL; without it the string would
// end at "before".
const std::string kWithNul = std::string("before\0after", 12);
const std::string kBig = Megabyte();

const TypedCase kTypedCases[] = {
    {"MissingKeyAnswersFallbacks", [](PrefsStore&) {}, "absent", Missing{}},
    {"String", [](PrefsStore& s) { s.SetString("k", "hello"); }, "k", std::string("hello")},
    {"EmptyStringIsAValue", [](PrefsStore& s) { s.SetString("k", ""); }, "k", std::string()},
    {"UnicodeKeyAndValue", [](PrefsStore& s) { s.SetString(kUnicode, kUnicode); }, kUnicode,
     kUnicode},
    {"EmbeddedNul", [](PrefsStore& s) { s.SetString("k", kWithNul); }, "k", kWithNul},
    {"EmptyKey", [](PrefsStore& s) { s.SetInt("", 5); }, "", std::int32_t{5}},
    {"MegabyteValue", [](PrefsStore& s) { s.SetString("queue", kBig); }, "queue", kBig},
    {"IntZeroIsAValue", [](PrefsStore& s) { s.SetInt("k", 0); }, "k", std::int32_t{0}},
    {"IntMax", [](PrefsStore& s) { s.SetInt("k", std::numeric_limits<std::int32_t>::max()); }, "k",
     std::numeric_limits<std::int32_t>::max()},
    {"IntMin", [](PrefsStore& s) { s.SetInt("k", std::numeric_limits<std::int32_t>::min()); }, "k",
     std::numeric_limits<std::int32_t>::min()},
    {"FloatFraction", [](PrefsStore& s) { s.SetFloat("k", 0.1f); }, "k", 0.1f},
    {"FloatMax", [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::max()); }, "k",
     std::numeric_limits<float>::max()},
    {"FloatLowest", [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::lowest()); },
     "k", std::numeric_limits<float>::lowest()},
    {"FloatDenormal",
     [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::denorm_min()); }, "k",
     std::numeric_limits<float>::denorm_min()},
    {"FloatNegativeZero", [](PrefsStore& s) { s.SetFloat("k", -0.0f); }, "k", -0.0f},
    {"FloatInfinity",
     [](PrefsStore& s) { s.SetFloat("k", -std::numeric_limits<float>::infinity()); }, "k",
     -std::numeric_limits<float>::infinity()},
    {"FloatNaN", [](PrefsStore& s) { s.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); },
     "k", std::numeric_limits<float>::quiet_NaN()},
    {"IntReplacedByString",
     [](PrefsStore& s) {
         s.SetInt("k", 7);
         // Both values read as 7, so only the stored type can tell them apart.
         s.SetString("k", "7");
     },
     "k", std::string("7")},
    {"StringReplacedByFloat",
     [](PrefsStore& s) {
         s.SetString("k", "1.5");
         s.SetFloat("k", 1.5f);
     },
     "k", 1.5f},
    {"FloatReplacedByInt",
     [](PrefsStore& s) {
         s.SetFloat("k", 2.0f);
         s.SetInt("k", 2);
     },
     "k", std::int32_t{2}},
    {"LastWriteWins",
     [](PrefsStore& s) {
         // A short value over a long one: nothing of the megabyte may remain behind it.
         s.SetString("k", kBig);
         s.SetString("k", "short");
     },
     "k", std::string("short")},
    {"DeleteKey",
     [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.DeleteKey("k");
     },
     "k", Missing{}},
    {"DeleteKeyLeavesOthers",
     [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.SetInt("other", 2);
         s.DeleteKey("other");
     },
     "k", std::int32_t{1}},
    {"DeleteAll",
     [](PrefsStore& s) {
         s.SetInt("a", 1);
         s.SetString("k", "x");
         s.DeleteAll();
     },
     "k", Missing{}},
    {"SetAfterDeleteAll",
     [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.DeleteAll();
         // The deletion must not take the later write with it, although both go out in the same
         // Save.
         s.SetFloat("k", 3.0f);
     },
     "k", 3.0f},
    {"SavedThenOverwritten",
     [](PrefsStore& s) {
         s.SetInt("k", 1);
         s.Save();
         s.SetString("k", "after save");
     },
     "k", std::string("after save")},
    // Strings edited in place, saved as their edits.
    {"EditedAtBothEnds",
     [](PrefsStore& s) {
         s.SetString("k", "[a,b]");
         s.Save();
         // EditString takes the current size, then edits as position, bytes to remove and text to
         // insert. Each edit applies to the result of the one before: "[a,b]" loses two bytes at 1
         // and becomes "[b]", then ",c" goes in at 2 and gives "[b,c]".
         EXPECT_TRUE(s.EditString("k", 5, {{1, 2, ""}, {2, 0, ",c"}}));
     },
     "k", std::string("[b,c]")},
    {"EditedBeforeItsFirstSave",
     [](PrefsStore& s) {
         s.SetString("k", "[a]");
         // No Save has happened yet, so there is no stored string to edit; what is saved must
         // still be the whole "[a,b]".
         EXPECT_TRUE(s.EditString("k", 3, {{2, 0, ",b"}}));
     },
     "k", std::string("[a,b]")},
    {"EditedOverSeveralSaves",
     [](PrefsStore& s) {
         s.SetString("k", "[]");
         s.Save();
         EXPECT_TRUE(s.EditString("k", 2, {{1, 0, "1"}}));
         s.Save();
         EXPECT_TRUE(s.EditString("k", 3, {{2, 0, ",2"}}));
         s.Save();
         // The value went from "[]" to "[1]" to "[1,2]", hence the sizes 2, 3 and 5. Removing "1,"
         // leaves "[2]", and this last edit is saved by the test itself.
         EXPECT_TRUE(s.EditString("k", 5, {{1, 2, ""}}));
     },
     "k", std::string("[2]")},
    {"EditedThenSetAgain",
     [](PrefsStore& s) {
         s.SetString("k", "ab");
         s.Save();
         EXPECT_TRUE(s.EditString("k", 2, {{0, 1, "x"}}));
         // The edit is still unsaved here; it must not be applied on top of the int that replaces
         // the string.
         s.SetInt("k", 4);
     },
     "k", std::int32_t{4}},
    {"EditPastTheEndStopsAtTheEnd",
     [](PrefsStore& s) {
         s.SetString("k", "ab");
         s.Save();
         // Position 9 is cut back to the end, giving "abc"; then 99 bytes from position 1 are cut
         // back to the two that exist, giving "aZ".
         EXPECT_TRUE(s.EditString("k", 2, {{9, 9, "c"}, {1, 99, "Z"}}));
     },
     "k", std::string("aZ")},
    {"EditOfAnotherSizeChangesNothing",
     [](PrefsStore& s) {
         s.SetString("k", "abc");
         s.Save();
         // The string has 3 bytes, not 2. The size acts as a check that the caller's idea of the
         // value is current, and a mismatch refuses the whole edit.
         EXPECT_FALSE(s.EditString("k", 2, {{0, 0, "x"}}));
     },
     "k", std::string("abc")},
    {"EditOfAnIntChangesNothing",
     [](PrefsStore& s) {
         s.SetInt("k", 3);
         EXPECT_FALSE(s.EditString("k", 0, {{0, 0, "x"}}));
     },
     "k", std::int32_t{3}},
    {"EditOfAMissingKeyChangesNothing",
     [](PrefsStore& s) { EXPECT_FALSE(s.EditString("k", 0, {{0, 0, "x"}})); }, "k", Missing{}},
    {"EditAfterDeleteAllChangesNothing",
     [](PrefsStore& s) {
         s.SetString("k", "x");
         s.Save();
         s.DeleteAll();
         // The size 1 fits the deleted "x", so the refusal must come from the deletion, even
         // though the old value had been saved.
         EXPECT_FALSE(s.EditString("k", 1, {{0, 0, "y"}}));
     },
     "k", Missing{}},
    {"EditedMegabyteValue",
     [](PrefsStore& s) {
         s.SetString("queue", kBig);
         s.Save();
         // The first edit shortens the value by 100 bytes, so the second position is its new end
         // and the text is appended. The NUL in that text must survive being saved as an edit.
         EXPECT_TRUE(s.EditString("queue", kBig.size(), {{0, 100, ""}, {kBig.size() - 100, 0, kWithNul}}));
     },
     "queue", kBig.substr(100) + kWithNul},
};

class PrefsStoreTypedTest : public ::testing::TestWithParam<TypedCase> {
protected:
    test::TempDir dir_;
    // Captures from before the first store opens, so the check at the end covers both openings and
    // the save between them.
    LogCapture log_;
};

// Answers are checked as written (before any Save), then again after Save
// and a reopen: the stored form must keep each value and its type exactly.
TEST_P(PrefsStoreTypedTest, AnswersBeforeAndAfterReopen) {
    const TypedCase& c = GetParam();
    const auto file = dir_ / "prefs.db";
    {
        // The block closes this store before the second one opens, so the second set of answers
        // comes from the disk.
        PrefsStore store(file);
        c.act(store);
        ExpectAnswers(store, c.key, c.expected);
        store.Save();
    }
    PrefsStore reopened(file);
    ExpectAnswers(reopened, c.key, c.expected);
    for (const auto& line : log_.Lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreTypedTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle
