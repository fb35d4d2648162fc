/*
 * Checks that script callbacks handed to the host stay callable, are matched against a shape, and
 * can fail without harm to later calls. Script code passes its delegates to Native.Hold, which
 * appends them to Scripts().held, and the tests pick them from there by position. What a callback
 * did shows up in Reports() or in the captured log. The fixture empties both lists around each
 * case, so a case has to call a hand-out method before it indexes held.
 */
#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include "ScriptEnvironment.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptError.h"
#include "scripthost/ScriptText.h"

namespace brindle::test {
namespace {

const ScriptShape kEvent{{"System.String", "System.Double", "System.Boolean"}, "System.Void"};
// Same parameters as kEvent, so the two differ in the return type alone.
const ScriptShape kPredicate{{"System.String", "System.Double", "System.Boolean"},
                             "System.Boolean"};

class ScriptDelegateTest : public ScriptTest {
protected:
    // The three callbacks of HandOutCallbacks, after a collection that would
    // have reclaimed or moved them without their handles.
    void HandOut() {
        ASSERT_TRUE(Scripts().withSymbols->Invoke("HotFix_Project.Main", "HandOutCallbacks",
                                                  {{ScriptValue("p:")}}));
        ASSERT_EQ(Scripts().held.size(), 3u);
        // Each call sends a 100-character string across, which leaves managed garbage for the
        // collection below.
        for (int i = 0; i < 1000; ++i) {
            Scripts().withSymbols->Invoke("HotFix_Project.Main", "Echo",
                                          {{ScriptValue(std::string(100, 'g'))}});
        }
        ScriptDomain::CollectGarbage();
    }

    // What a callback converter does: check the shape, then call.
    static std::optional<ScriptValue> CallAs(const ScriptDelegate& callback,
                                             const ScriptShape& shape,
                                             std::span<const ScriptValue> args) {
        // Throws ScriptCastError on a mismatch, so Invoke is not reached.
        callback.Expect(shape);
        return callback.Invoke(args);
    }
};

TEST_F(ScriptDelegateTest, HeldCallbacksSurviveACollectionAndAreCalled) {
    HandOut();
    const ScriptDelegate& event = Scripts().held[0];
    const ScriptDelegate& predicate = Scripts().held[1];
    EXPECT_EQ(event.Shape(), kEvent);
    EXPECT_EQ(predicate.Shape(), kPredicate);

    const auto none =
        CallAs(event, kEvent, {{ScriptValue("x"), ScriptValue(2.5), ScriptValue(true)}});
    // A void callback that ran yields a value holding monostate; an empty optional means the call
    // failed.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*none));
    EXPECT_EQ(Reports(), std::vector<std::string>{"p:x:2.5:True"});

    // The predicate answers b && d > s.Length.
    const std::vector<std::pair<std::vector<ScriptValue>, bool>> cases = {
        {{"ab", 3.0, true}, true},
        {{"abcd", 3.0, true}, false},
        {{"ab", 3.0, false}, false},
    };
    // The lengths are 2, 4 and 2: 3.0 > 2 holds, 3.0 > 4 does not, and the last case fails on its
    // false flag alone.
    for (const auto& [args, expected] : cases) {
        const auto answer = CallAs(predicate, kPredicate, args);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(std::get<bool>(*answer), expected);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ScriptDelegateTest, WrongShapeFailsWithAnInvalidCastAndCallsNothing) {
    HandOut();
    const ScriptDelegate& wrong = Scripts().held[2];
    try {
        CallAs(wrong, kEvent, {{ScriptValue("x"), ScriptValue(1.0), ScriptValue(true)}});
        FAIL() << "no cast error";
    } catch (const ScriptCastError& error) {
        EXPECT_STREQ(error.what(),
                     "Specified cast is not valid: expected "
                     "System.Action`3<System.String,System.Double,System.Boolean>, "
                     "got System.Action`2<System.String,System.Int32>");
    }
    // The parameters match but void is not Boolean. The empty argument list plays no part because
    // the shape is checked first.
    EXPECT_THROW(CallAs(Scripts().held[0], kPredicate, {}), ScriptCastError);

    // Called without the check, its arguments are still refused before the call.
    EXPECT_FALSE(wrong.Invoke({{ScriptValue("x"), ScriptValue(1.0)}}).has_value());
    // Arguments count from 1, and 1.0 is not converted to an Int32 although it is a whole number.
    EXPECT_TRUE(
        log.Contains("script call System.Action<System.String,System.Int32>.Invoke: "
                     "argument 2 is double, System.Int32 expected"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ScriptDelegateTest, ThrowingCallbackIsLoggedEachTime) {
    ASSERT_TRUE(Scripts().withSymbols->Invoke("HotFix_Project.Main", "HandOutThrowingCallback"));
    ASSERT_EQ(Scripts().held.size(), 1u);
    // The second round shows that a throw leaves the held callback callable and that its failure
    // is logged again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(Scripts().held[0].Invoke({}).has_value());
    }
    const auto lines = log.StartingWith(
        "script exception in System.Action.Invoke: System.ArgumentException: callback failed\n");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Scripts().withSymbols->Invoke("HotFix_Project.Main", "Update").has_value());
}

TEST_F(ScriptDelegateTest, OnlyDelegatesAreAccepted) {
    EXPECT_THROW(ScriptDelegate(nullptr), ScriptError);
    // A managed string is a valid object but no delegate, so a check for null alone would not be
    // enough.
    EXPECT_THROW(ScriptDelegate(reinterpret_cast<MonoObject*>(ScriptText::ToManaged("text"))),
                 ScriptError);
}

// A void return gives Action with one type argument per parameter. Other return types give Func
// with the return type appended, so three parameters and a Boolean make a Func of arity 4. With no
// type arguments the arity and the brackets drop out.
TEST(ScriptShapeTest, NamesTheGenericDelegateOfTheShape) {
    const std::vector<std::pair<ScriptShape, std::string>> cases = {
        {{{}, "System.Void"}, "System.Action"},
        {{{"System.String"}, "System.Void"}, "System.Action`1<System.String>"},
        {kEvent, "System.Action`3<System.String,System.Double,System.Boolean>"},
        {{{}, "System.Int32"}, "System.Func`1<System.Int32>"},
        {kPredicate, "System.Func`4<System.String,System.Double,System.Boolean,System.Boolean>"},
    };
    for (const auto& [shape, name] : cases) {
        EXPECT_EQ(shape.Name(), name);
    }
}

}  // namespace
}  // namespace brindle::test
