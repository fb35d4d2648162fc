// The host's load task, start gate and forwarders on a real published
// assembly, each case in a process of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HostScene.h"
#include "platform/json/Json.h"
#include "scripthost/ScriptAssembly.h"
#include "scripthost/ScriptClassRegistry.h"

namespace brindle::test {
namespace {

constexpr const char* kMain = HotFixScriptManager::MainClass;

// The parameter says whether the socket is open before the load (true) or opens after it (false).
class StartGateTest : public ::testing::TestWithParam<bool> {};

// With true, the start happens within Load, Update logs number 1, and both later Start calls
// change nothing. With false, Load ends without a start and Update does not reach the script; the
// first Start call after the socket opens starts it and the second is ignored. Either way the log
// ends with one start.
TEST_P(StartGateTest, StartsExactlyOnceWhicheverConditionComesLast) {
    const bool openBeforeLoad = GetParam();
    RunIsolated([&] {
        HostScene scene;
        scene.Publish();
        scene.connected = openBeforeLoad;
        scene.Load();
        // Waiting for the socket is not a load failure, so the error stays empty in both orders.
        EXPECT_EQ(scene.host.LoadError(), "");
        EXPECT_EQ(scene.Count("script: Start"), openBeforeLoad ? 1 : 0);
        scene.host.Update();
        EXPECT_EQ(scene.Count("script: Update 1"), openBeforeLoad ? 1 : 0);

        // The socket's open callback, then a reconnect after the start.
        scene.connected = true;
        scene.host.Start();
        scene.host.Start();
        EXPECT_EQ(scene.Count("script: Start"), 1);
        EXPECT_TRUE(scene.host.IsMainStart());
        EXPECT_EQ(scene.Errors(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(SocketOrder, StartGateTest, ::testing::Values(true, false),
                         [](const auto& test) {
                             return test.param ? "OpenBeforeLoad" : "OpenAfterLoad";
                         });

TEST(HotFixScriptManagerTest, ResponsesReachTheScriptOnlyAfterStart) {
    RunIsolated([] {
        HostScene scene;
        scene.Publish();
        scene.Load();
        // The host has loaded but the socket is closed. This response is dropped and not queued:
        // its count is still 0 after the start below.
        scene.host.Recieve(R"({"seq":1})");
        scene.connected = true;
        scene.host.Start();
        scene.host.Recieve(R"({"seq":2})");
        EXPECT_EQ(scene.Count(R"(script: HandleReceive {"seq":1})"), 0);
        EXPECT_EQ(scene.Count(R"(script: HandleReceive {"seq":2})"), 1);
    });
}

// A script exception is logged with its managed stack (with the source line
// when symbols were loaded) and the next frame still reaches the script.
void ExpectThrowingUpdateLogged(HostScene& scene, bool withLines) {
    // Arms the script, so the first Update below throws and the second must get through.
    scene.host.CallMethod(kMain, "ThrowOnNextUpdate");
    scene.host.Update();
    const std::string error = scene.ErrorWith("update failed");
    EXPECT_NE(error.find("System.InvalidOperationException"), std::string::npos) << error;
    EXPECT_NE(error.find("HotFix_Project.Main.Fail"), std::string::npos) << error;
    // The source file name must appear exactly when withLines is true, so line numbers showing up
    // without symbols fail the test too.
    EXPECT_EQ(error.find("Main.cs:") != std::string::npos, withLines) << error;
    scene.host.Update();
    // The script numbers its updates and the second one made here must be number 2, so the caller
    // must not have called Update since the start.
    EXPECT_EQ(scene.Count("script: Update 2"), 1);
}

struct SymbolCase {
    const char* name;
    Symbols symbols;
    bool expectRequestError;
};

// GoogleTest finds this overload through the argument's type and prints the case name; without it
// a failure would show the struct's raw bytes.
void PrintTo(const SymbolCase& c, std::ostream* out) { *out << c.name; }

class SymbolFileTest : public ::testing::TestWithParam<SymbolCase> {};

// Symbols are optional: the script starts in all three cases. What differs is whether an error is
// logged, whether a symbol stream is kept, and whether a stack trace has source lines.
TEST_P(SymbolFileTest, LoadsWithWhateverSymbolsArePresent) {
    const SymbolCase param = GetParam();
    RunIsolated([&] {
        HostScene scene;
        scene.Publish(param.symbols);
        scene.connected = true;
        scene.Load();
        EXPECT_EQ(scene.Count("script: Start"), 1);
        // A missing symbol file costs one error from the request. An empty one was published with
        // a matching hash, so it passes silently.
        EXPECT_EQ(scene.Errors(), param.expectRequestError ? 1 : 0);
        if (param.expectRequestError) {
            EXPECT_NE(scene.ErrorWith("HotFix_Project.pdb"), "")
                << "the request's error names the file";
        }
        ASSERT_TRUE(scene.host.AssemblyStream());
        // Empty still counts as having a stream, so a held stream does not mean that line numbers
        // are available, as the last check shows.
        EXPECT_EQ(scene.host.SymbolStream().has_value(), param.symbols != Symbols::Missing);
        // Drops the lines of the load, so the helper searches just what its own calls log.
        scene.log.Clear();
        ExpectThrowingUpdateLogged(scene, param.symbols == Symbols::Present);
    });
}

// The last argument turns each case name into a test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SymbolFileTest,
                         ::testing::Values(SymbolCase{"Present", Symbols::Present, false},
                                           SymbolCase{"Missing", Symbols::Missing, true},
                                           SymbolCase{"Empty", Symbols::Empty, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(HotFixScriptManagerTest, OnDestroyCallsTheScriptOnlyAfterStartAndAlwaysDropsTheStreams) {
    for (const bool started : {false, true}) {
        RunIsolated([&] {
            HostScene scene;
            scene.Publish();
            scene.connected = started;
            scene.Load();
            // Both streams must exist first, or finding them gone after OnDestroy would prove
            // nothing.
            ASSERT_TRUE(scene.host.AssemblyStream() && scene.host.SymbolStream());
            scene.host.OnDestroy();
            EXPECT_EQ(scene.Count("script: OnDestroy"), started ? 1 : 0);
            EXPECT_FALSE(scene.host.AssemblyStream());
            EXPECT_FALSE(scene.host.SymbolStream());
            // OnDestroy resets neither flag: the host still reports loaded, and reports started if
            // it was.
            EXPECT_TRUE(scene.host.IsHotFixLoaded());
            EXPECT_EQ(scene.host.IsMainStart(), started);
        });
    }
}

// In this mode calls go to functions registered under a class and method name. The start gate
// still applies: Load ends with no call made, and Start runs the registered function once the
// socket is open.
TEST(HotFixScriptManagerTest, DevelopmentModeReadsNothingAndCallsBuiltInClasses) {
    RunIsolated([] {
        HostScene scene(/*useMainScript=*/true);
        std::vector<std::string> calls;
        ScriptClassRegistry::Instance().Add(kMain, "Start",
                                            [&](auto) { calls.push_back("Start"); });
        ScriptClassRegistry::Instance().Add(
            kMain, "HandleReceive", [&](std::span<const ScriptValue> args) {
                // std::get throws if the argument is not a string, so this also checks the type
                // the host passes.
                calls.push_back("HandleReceive " + std::get<std::string>(args[0]));
            });
        // Nothing is published: a read would log the request's error.
        scene.Load();
        EXPECT_TRUE(calls.empty());
        scene.connected = true;
        scene.host.Start();
        scene.host.Recieve("r");
        scene.host.Update();  // not registered: no effect
        // Compares the whole list, so an extra call or a different order fails as well.
        EXPECT_EQ(calls, (std::vector<std::string>{"Start", "HandleReceive r"}));
        EXPECT_EQ(scene.host.Assembly(), nullptr);
        EXPECT_FALSE(scene.host.AssemblyStream());
        EXPECT_EQ(scene.Errors(), 0);
    });
}

struct DirName {
    const char* name;
    const char* dir;
};

void PrintTo(const DirName& c, std::ostream* out) { *out << c.name; }

// The assembly is read through a file URL built from the data directory,
// whose name may hold what a URL would otherwise take apart.
class DataDirNameTest : public ::testing::TestWithParam<DirName> {};

TEST_P(DataDirNameTest, LoadsFromADataDirectoryOfAnyName) {
    RunIsolated([] {
        HostScene scene;
        // Must come before Publish, which writes below the data directory of that moment. GetParam
        // is static, so the lambda can call it without a capture.
        scene.UseDataDir(GetParam().dir);
        scene.Publish();
        scene.connected = true;
        scene.Load();
        EXPECT_EQ(scene.host.LoadError(), "");
        EXPECT_NE(scene.host.Assembly(), nullptr);
        EXPECT_TRUE(scene.host.SymbolStream());
        EXPECT_EQ(scene.Count("script: Start"), 1);
    });
}

// In a URL, '#' begins the fragment and would cut the path short, and "%25" decodes to '%', so an
// unescaped "per%25cent" would be looked up as "per%cent". Spaces and non-ASCII letters need
// escaping too.
INSTANTIATE_TEST_SUITE_P(Names, DataDirNameTest,
                         ::testing::Values(DirName{"Space", "with space"}, DirName{"Hash", "hash#mark"},
                                           DirName{"Percent", "per%25cent"}, DirName{"NonAscii", "Grüße 数据"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Leaves the assembly itself whole, so the refusal comes from the missing entry alone. The
// temporary input stream lives until the parse is finished, which keeps its buffer valid for the
// iterators.
void DropManifestEntry(HostScene& scene) {
    const auto path = scene.ContentDir() / "manifest.txt";
    JsonObject manifest =
        Json::Parse(std::string(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {}))
            .as_object();
    manifest.erase(HotFixScriptManager::AssemblyKey);
    std::ofstream(path) << Json::Serialize(JsonValue(manifest));
}

// The reverse of DropManifestEntry: the manifest still names a file that is no longer there.
void RemoveAssembly(HostScene& scene) {
    std::filesystem::remove(scene.ContentDir() / HotFixScriptManager::AssemblyKey);
}

struct RefusalCase {
    const char* name;
    // A plain function pointer, so a lambda used here must not capture anything.
    void (*damage)(HostScene&);
    const char* reason;  // part of the load error the host reports
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedAssemblyTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused assembly must not leave the host waiting: it reports loaded, with no assembly and a
// reason in LoadError. The socket is open, so the refusal is what keeps the script from starting.
TEST_P(RefusedAssemblyTest, IsNotRunAndTheHostStillReachesLoaded) {
    const RefusalCase param = GetParam();
    RunIsolated([&] {
        HostScene scene;
        scene.Publish();
        param.damage(scene);
        scene.connected = true;
        scene.Load();
        EXPECT_NE(scene.ErrorWith("script assembly check"), "");
        // The developer hint names the script project, which must be there to open.
        const std::string hint = scene.ErrorWith("加载热更DLL失败，请确保已经通过VS打开 ");
        // Stops here if there is no hint, because the search for spaces below relies on one.
        ASSERT_NE(hint, "");
        EXPECT_TRUE(hint.ends_with(" 编译过热更DLL")) << hint;
        // Takes what lies between the first and the last space, so a path with spaces stays whole.
        // In "X dir/a b Y" those are at 1 and 9, and the 9 - 1 - 1 = 7 characters from 2 on are
        // "dir/a b".
        const auto project = hint.substr(hint.find(' ') + 1, hint.rfind(' ') - hint.find(' ') - 1);
        EXPECT_TRUE(std::filesystem::exists(project)) << project;
        EXPECT_EQ(scene.host.Assembly(), nullptr);
        EXPECT_TRUE(scene.host.IsHotFixLoaded());
        EXPECT_NE(scene.host.LoadError().find(param.reason), std::string::npos) << scene.host.LoadError();
        scene.host.Update();
        EXPECT_EQ(scene.Count("script: Start"), 0);
        EXPECT_TRUE(scene.log.StartingWith("script: Update").empty());
    });
}

// Each kind of damage is matched with its own reason, so a refusal on other grounds fails the
// case.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedAssemblyTest,
                         ::testing::Values(RefusalCase{"ChangedAfterPublishing",
                                                       [](HostScene& s) { s.Tamper(); }, "the manifest says"},
                                           RefusalCase{"NoManifestEntry", &DropManifestEntry,
                                                       "no manifest entry for HotFixDll/HotFix_Project.dll"},
                                           RefusalCase{"MissingFile", &RemoveAssembly, "HotFix_Project.dll"}),
                         [](const auto& test) { return std::string(test.param.name); });

// What the updater's fetch does in a case: brings the published bytes back,
// leaves the damage as it is, or fails.
enum class Fetch { Restores, LeavesTheDamage, Fails };

// Pairs a kind of damage with what the fetch then does, and gives the number of fetches and the
// outcome expected.
struct RefetchCase {
    const char* name;
    void (*damage)(HostScene&);
    Fetch fetch;
    int fetches;         // how often the host asks
    const char* reason;  // part of the load error; "" when the script starts
};

void PrintTo(const RefetchCase& c, std::ostream* out) { *out << c.name; }

// Runs `step` a few frames later, as a fetch over the network would.
FrameTask Later(std::function<void()> step) {
    // The coroutine holds step as its own parameter, so the callable survives the frames spent
    // waiting here.
    for (int i = 0; i < 3; ++i) co_await NextFrame{};
    step();
}

class RefetchedAssemblyTest : public ::testing::TestWithParam<RefetchCase> {};

// The host asks for a refused file, waits for done, and tries the load once more. The fetch runs
// as a task on the launch node, so the frames run by Load carry both it and the load forward.
TEST_P(RefetchedAssemblyTest, IsFetchedAgainOnceAndLoadedOnceMore) {
    const RefetchCase param = GetParam();
    RunIsolated([&] {
        HostScene scene;
        scene.Publish();
        param.damage(scene);
        std::vector<std::string> asked;
        scene.ConnectHost([&](const std::string& key, HotFixScriptManager::Links::Done done) {
            asked.push_back(key);
            // scene and param are captured by reference and stay alive because Load keeps this
            // body running meanwhile; done is copied, since the callback's own parameter is gone
            // by then.
            scene.launch->StartTask(Later([&scene, &param, done] {
                // Publishes everything again, manifest included, so file and hash agree once more.
                if (param.fetch == Fetch::Restores) scene.Publish();
                // An empty message means the fetch succeeded. LeavesTheDamage reports that too, so
                // the host has to check the file again to notice that it is still changed.
                done(param.fetch == Fetch::Fails ? "no route to the content server" : "");
            }));
        });
        scene.connected = true;
        scene.Load();
        // Builds a list of as many keys as fetches are expected: none for 0, one for 1. A second
        // request, or one for the symbol file, would fail the comparison.
        EXPECT_EQ(asked, std::vector<std::string>(param.fetches, HotFixScriptManager::AssemblyKey));
        // An empty reason marks a case where the script is expected to start.
        const bool starts = std::string(param.reason).empty();
        EXPECT_EQ(scene.host.Assembly() != nullptr, starts);
        EXPECT_EQ(scene.Count("script: Start"), starts ? 1 : 0);
        if (!starts) {
            EXPECT_NE(scene.host.LoadError().find(param.reason), std::string::npos) << scene.host.LoadError();
        } else {
            EXPECT_EQ(scene.host.LoadError(), "");
        }
        EXPECT_EQ(scene.log.Count(LogLevel::Warning, "script assembly: fetching HotFixDll/HotFix_Project.dll again"),
                  param.fetches);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefetchedAssemblyTest,
    ::testing::Values(
        RefetchCase{"WholeIsNotFetched", [](HostScene&) {}, Fetch::Restores, 0, ""},
        RefetchCase{"ChangedBytesMadeWholeStart", [](HostScene& s) { s.Tamper(); }, Fetch::Restores, 1, ""},
        RefetchCase{"MissingFileMadeWholeStarts", &RemoveAssembly, Fetch::Restores, 1, ""},
        RefetchCase{"StillChangedAfterTheFetchIsRefused", [](HostScene& s) { s.Tamper(); }, Fetch::LeavesTheDamage,
                    1, "still refused after fetching it again: HotFixDll/HotFix_Project.dll is "},
        RefetchCase{"FailedFetchIsRefusedWithItsReason", [](HostScene& s) { s.Tamper(); }, Fetch::Fails, 1,
                    "; fetching it again failed: no route to the content server"}),
    [](const auto& test) { return std::string(test.param.name); });

// A mismatch in the symbols is milder than one in the assembly: the error is logged and no symbol
// stream is kept, but the script still starts and its stack traces just lack source lines.
TEST(HotFixScriptManagerTest, SymbolsThatDoNotMatchTheManifestAreLeftOut) {
    RunIsolated([] {
        HostScene scene;
        scene.Publish();
        // Appending one byte changes the file's hash while the manifest keeps the old one. The
        // temporary stream closes at the end of the statement, so the byte is on disk before Load.
        std::ofstream(scene.ContentDir() / HotFixScriptManager::SymbolKey, std::ios::app) << "x";
        scene.connected = true;
        scene.Load();
        EXPECT_NE(scene.ErrorWith("HotFixDll/HotFix_Project.pdb"), "");
        EXPECT_FALSE(scene.host.SymbolStream());
        EXPECT_EQ(scene.Count("script: Start"), 1);
        ExpectThrowingUpdateLogged(scene, /*withLines=*/false);
    });
}

}  // namespace
}  // namespace brindle::test
