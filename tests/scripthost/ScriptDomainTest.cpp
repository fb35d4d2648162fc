/*
 * Calls static script methods by name and checks what crosses the managed boundary in both
 * directions. Invoke answers with a value when the method ran, monostate for a void one, and with
 * an empty optional when the call was refused or threw; the captured log and Reports() tell those
 * failures apart. The assemblies are loaded once for the whole program, so the cases share them,
 * while the fixture clears the reports around each case.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "ScriptEnvironment.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptError.h"

namespace brindle::test {
namespace {

using ScriptDomainTest = ScriptTest;

// Mixes characters of one to four UTF-8 bytes. The Length of 12 is ten units up to and including
// the last space plus two for the die.
const std::string kWorld = "Grüße, 世界 🎲";

// expected is the return value in one test and the logged complaint in another, where an empty
// string marks a call that must succeed.
struct CallCase {
    const char* method;
    std::vector<ScriptValue> args;
    ScriptValue expected;
};

TEST_F(ScriptDomainTest, CallsStaticMethodsWithEachArgumentKind) {
    const std::vector<CallCase> cases = {
        {"Add", {2, 40}, 42},
        {"Echo", {kWorld}, kWorld},
        {"Echo", {std::string()}, std::string()},
        // Counted in UTF-16 units on the managed side: the die is a surrogate pair.
        {"Length", {kWorld}, 12},
        {"Describe", {"x", -7, 1.5f, 2.25, true}, std::string("x|-7|1.5|2.25|True")},
        {"IsNull", {std::monostate()}, true},
        {"IsNull", {"not null"}, false},
        {"Update", {}, std::monostate()},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.method);
        const auto result = Scripts().withSymbols->Invoke("HotFix_Project.Main", c.method, c.args);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(*result == c.expected);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ScriptDomainTest, MalformedTextCrossesAsReplacementCharacters) {
    // A lone bad byte, a three-byte sequence cut after two and a two-byte overlong form each
    // become one U+FFFD. The first literal is split because the b would otherwise be read as a
    // further hex digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\xff"
         "b",
         "a\uFFFD"
         "b"},
        {"cut \xe4\xb8", "cut \uFFFD"},
        {"overlong \xc0\xaf", "overlong \uFFFD"},
    };
    for (const auto& [sent, received] : cases) {
        const auto result =
            Scripts().withSymbols->Invoke("HotFix_Project.Main", "Echo", {{ScriptValue(sent)}});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(std::get<std::string>(*result), received);
    }
}

TEST_F(ScriptDomainTest, MissingTargetsDoNothing) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"HotFix_Project.Absent", "Update"},       {"Main", "Update"},
        {"HotFix_Project.Main", "Absent"},         {"HotFix_Project.Main", "Hidden"},
        {"HotFix_Project.Main", "InstanceMethod"},
    };
    for (const auto& [klass, method] : cases) {
        SCOPED_TRACE(std::string(klass) + "." + method);
        EXPECT_FALSE(Scripts().withSymbols->Invoke(klass, method).has_value());
    }
    // Wrong argument count: Add takes two.
    EXPECT_FALSE(Scripts()
                     .withSymbols->Invoke("HotFix_Project.Main", "Add", {{ScriptValue(1)}})
                     .has_value());
    EXPECT_TRUE(Reports().empty());
    // A missing target leaves no log line, unlike a refused argument, which logs one.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ScriptDomainTest, ArgumentsOfTheWrongKindAreRefusedBeforeTheCall) {
    // Kinds have to match exactly: 1.5 as a double is refused for a Single, and 3.0 for an Int32,
    // although both would fit without loss.
    const std::vector<CallCase> cases = {
        {"Add", {"2", 3}, std::string("argument 1 is string, System.Int32 expected")},
        {"Add", {2, 3.0}, std::string("argument 2 is double, System.Int32 expected")},
        {"Echo", {std::monostate()}, std::string()},  // null is a valid string
        {"Describe",
         {"x", 1, 1.5, 2.25, true},
         std::string("argument 3 is double, System.Single expected")},
        {"Ping", {true}, std::string("argument 1 is bool, System.String expected")},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.method);
        // Start from an empty log so that the count of one below belongs to this case alone.
        log.Clear();
        const auto result = Scripts().withSymbols->Invoke("HotFix_Project.Main", c.method, c.args);
        const auto& expectedLine = std::get<std::string>(c.expected);
        if (expectedLine.empty()) {
            EXPECT_TRUE(result.has_value());
            continue;
        }
        EXPECT_FALSE(result.has_value());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text,
                  "script call HotFix_Project.Main." + std::string(c.method) + ": " + expectedLine);
    }
    // Ping reports to the host when it runs, so an empty list shows that the refusal came first.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ScriptDomainTest, ScriptExceptionIsLoggedWithItsStackTraceAndTheNextCallWorks) {
    // The dot does not match a line break, so the file name and line number have to stand on the
    // same trace line as the method.
    const std::regex fileLine(
        R"(at HotFix_Project\.Main\.Fail \(System\.String message\).* in .*Main\.cs:[1-9][0-9]*)");
    struct Case {
        ScriptAssembly* assembly;
        bool symbols;
    };
    for (const Case& c :
         {Case{Scripts().withSymbols, true}, Case{Scripts().withoutSymbols, false}}) {
        SCOPED_TRACE(c.assembly->Name());
        log.Clear();
        EXPECT_FALSE(c.assembly->Invoke("HotFix_Project.Main", "Throw", {{ScriptValue("boom")}})
                         .has_value());
        ASSERT_EQ(log.Lines().size(), 1u);
        const auto& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        // rfind from position 0 can only match at the start, which makes this a starts-with test.
        EXPECT_EQ(line.text.rfind("script exception in HotFix_Project.Main.Throw: "
                                  "System.InvalidOperationException: boom\n",
                                  0),
                  0u)
            << line.text;
        EXPECT_NE(line.text.find("at HotFix_Project.Main.Throw (System.String message)"),
                  std::string::npos);
        // Compared with the flag, so the assembly without symbols must also show no file and line.
        EXPECT_EQ(std::regex_search(line.text, fileLine), c.symbols) << line.text;

        const auto next =
            c.assembly->Invoke("HotFix_Project.Main", "Add", {{ScriptValue(1), ScriptValue(2)}});
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(std::get<int32_t>(*next), 3);
    }
}

// The text crosses twice, into Ping as an argument and back out through Native.Report, so both
// conversions have to keep it intact.
TEST_F(ScriptDomainTest, InternalCallReachesTheHost) {
    ASSERT_TRUE(Scripts()
                    .withSymbols->Invoke("HotFix_Project.Main", "Ping", {{ScriptValue(kWorld)}})
                    .has_value());
    EXPECT_EQ(Reports(), std::vector<std::string>{"ping:" + kWorld});
}

TEST_F(ScriptDomainTest, CallsOffTheMainThreadAreRefused) {
    // Starts with a value, so an empty result can only come from the refused call. The join ends
    // the thread's write before the checks read it.
    std::optional<ScriptValue> result = ScriptValue(0);
    std::thread([&] {
        result = Scripts().withSymbols->Invoke("HotFix_Project.Main", "Ping", {{ScriptValue("x")}});
    }).join();
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(
        log.Contains("script call HotFix_Project.Main.Ping: not on the script main thread"));
}

TEST_F(ScriptDomainTest, UnloadableImagesThrowAndLeaveTheDomainWorking) {
    const std::vector<std::byte> garbage(64, std::byte{0x4d});
    EXPECT_THROW(ScriptDomain::Instance().Load("Garbage.dll", garbage), ScriptError);
    EXPECT_THROW(ScriptDomain::Instance().Load("Empty.dll", {}), ScriptError);
    // One assembly per name: a second load would silently hand back the first.
    EXPECT_THROW(
        ScriptDomain::Instance().Load("HotFix_Project.dll", ReadBytes(BRINDLE_TEST_ASSEMBLY)),
        ScriptError);

    // The assembly loaded at start-up still answers after the three failed loads, the last of
    // which used its own name.
    const auto result = Scripts().withSymbols->Invoke("HotFix_Project.Main", "Add",
                                                      {{ScriptValue(1), ScriptValue(1)}});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::get<int32_t>(*result), 2);
}

}  // namespace
}  // namespace brindle::test
