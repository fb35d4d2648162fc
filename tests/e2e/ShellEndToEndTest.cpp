#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <regex>

#include "DevServerProcess.h"
#include "ShellProcess.h"
#include "TempDir.h"
#include "WordGame.h"
#include "platform/json/Json.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"

namespace brindle::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kPatience = 30;

// How many levels the demo script plays by itself; unset again at the end.
class Autoplay {
public:
    explicit Autoplay(int levels) { setenv("BRINDLE_DEMO_AUTOPLAY", std::to_string(levels).c_str(), 1); }
    ~Autoplay() { unsetenv("BRINDLE_DEMO_AUTOPLAY"); }
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
};

// The development settings pointed at this test's servers, with one CA file
// that trusts both of their certificates.
std::filesystem::path WriteSettings(const TempDir& dir, const DevServerProcess& content, const DevServerProcess& game) {
    std::filesystem::path ca = dir.Path() / "ca-bundle.pem";
    std::ofstream(ca) << ReadFile(content.CaFile()) << ReadFile(game.CaFile());
    JsonObject settings = Settings::FromFile(BRINDLE_DEV_SETTINGS).Document();
    std::string base = content.HttpsUrl("/");
    settings["ContentBaseURL"] = base;
    settings["addressType"] = 3;
    settings["address"] = *Json::GetString(game.ReadyInfo(), "wss");
    settings["CAFile"] = ca.string();
    std::filesystem::path file = dir.Path() / "settings.json";
    std::ofstream(file) << Json::Serialize(settings);
    return file;
}

// One journal line of the game server, reduced to what the checks compare.
std::string Entry(const JsonObject& line) {
    return std::to_string(*Json::GetInt32(line, "seq")) + " " + Json::Serialize(line.at("cmd")) + " " +
           Json::Serialize(line.at("action")) + " reconnect=" + Json::Serialize(line.at("isreconnect")) + " " +
           *Json::GetString(line, "outcome");
}

std::vector<std::string> GameEntries(const DevServerProcess& game) {
    std::vector<std::string> entries;
    for (const JsonObject& line : game.JournalLines()) entries.push_back(Entry(line));
    return entries;
}

bool WaitForJournal(const DevServerProcess& game, const std::string& entry) {
    for (int i = 0; i < kPatience * 50; ++i) {
        for (const std::string& seen : GameEntries(game)) {
            if (seen == entry) return true;
        }
        usleep(20000);
    }
    return false;
}

// The demo release on a content server, a game server, and a fresh data
// directory for the shell's runs.
struct DemoServers {
    DemoServers() { std::filesystem::copy(BRINDLE_DEMO_RELEASE, content.Root(), std::filesystem::copy_options::recursive); }

    // A shell on these servers; its terminal output goes to dir/<out>.
    std::unique_ptr<ShellProcess> Start(const char* out = "shell.out", std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"--settings", WriteSettings(dir, content, game).string(), "--data-dir", data.string(),
                                      "--log-file", log.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ShellProcess>(args, dir.Path() / out);
    }

    TempDir dir;
    DevServerProcess content;
    DevServerProcess game{DevServerOptions{.subcommand = "game", .serveRoot = false, .extraArgs = {}}};
    std::filesystem::path data = dir.Path() / "data";
    std::filesystem::path log = data / "brindle-shell.log";
};

// Fresh data directory; the game server holds back the settings request, is
// restarted while it is outstanding, and gets it again as a resend.
TEST(ShellEndToEndTest, UpdatesStartsOnceResendsAfterAServerRestartAndStopsCleanly) {
    Autoplay guestOnly(0);
    DemoServers run;
    auto& [dir, content, game, data, log] = run;
    game.AddFault("hold-receipts=1");
    auto shellRun = run.Start();
    ShellProcess& shell = *shellRun;
    ASSERT_TRUE(WaitForJournal(game, "1 \"setting\" \"save\" reconnect=false held")) << ReadFile(log);
    game.Restart();
    ASSERT_TRUE(WaitForJournal(game, "1 \"setting\" \"save\" reconnect=true processed")) << ReadFile(log);
    ASSERT_TRUE(WaitForText(log, "demo: FinishReconnect", kPatience)) << ReadFile(log);
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(kPatience), 0) << ReadFile(dir.Path() / "shell.out");

    // The update fetched every file once.
    std::map<std::string, int> fetched;
    for (const JsonObject& line : content.JournalLines()) ++fetched[*Json::GetString(line, "path")];
    for (int frame = 0; frame < 8; ++frame) {
        const std::string path = "/Release/Android/AssetBundles/textures/burst000" + std::to_string(frame) + ".png";
        EXPECT_EQ(fetched[path], 1) << path;
        fetched.erase(path);
    }
    EXPECT_EQ(fetched, (std::map<std::string, int>{{"/Version/serverinfo.txt", 1},
                                                   {"/Release/Android/filesize.txt", 1},
                                                   {"/Release/Android/manifest.txt", 1},
                                                   {"/Release/Android/HotFixDll/HotFix_Project.dll", 1},
                                                   {"/Release/Android/HotFixDll/HotFix_Project.pdb", 1},
                                                   {"/Release/Android/AssetBundles/prefabs/ui/loadingui/loadingui", 1},
                                                   {"/Release/Android/AssetBundles/prefabs/ui/game/levellist", 1},
                                                   {"/Release/Android/AssetBundles/prefabs/ui/game/levelrow", 1},
                                                   {"/Release/Android/AssetBundles/data/game.json", 1},
                                                   {"/Release/Android/AssetBundles/prefabs/ui/game/burst", 1},
                                                   {"/Release/Android/AssetBundles/prefabs/ui/game/wheel", 1},
                                                   {"/Release/Android/AssetBundles/sounds/done.wav", 1},
                                                   {"/Release/Android/AssetBundles/sounds/miss.wav", 1},
                                                   {"/Release/Android/AssetBundles/sounds/music.ogg", 1},
                                                   {"/Release/Android/AssetBundles/sounds/tap.wav", 1},
                                                   {"/Release/Android/AssetBundles/sounds/word.wav", 1}}));
    // Login unqueued, the settings change as seq 1; after the restart a new
    // login and the same request again, marked as a resend; then the game's
    // level list, which waited behind it in the queue.
    std::vector<std::string> entries = GameEntries(game);
    ASSERT_GE(entries.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(entries.begin(), entries.begin() + 4),
                ElementsAre("0 \"user\" \"login\" reconnect=false processed",
                            "1 \"setting\" \"save\" reconnect=false held",
                            "0 \"user\" \"login\" reconnect=false processed",
                            "1 \"setting\" \"save\" reconnect=true processed"));
    for (std::size_t i = 4; i < entries.size(); ++i) EXPECT_THAT(entries[i], HasSubstr("\"word\" \"levels\"")) << i;
    std::string text = ReadFile(log);
    EXPECT_EQ(CountOf(text, "demo: Start"), 1);
    EXPECT_EQ(CountOf(text, "demo: Reconnected"), 1);
    EXPECT_THAT(text, HasSubstr("shell: stopping on SIGTERM"));
    EXPECT_THAT(text, HasSubstr("store committed"));
    EXPECT_EQ(CountOf(text, "devKeyText1234"), 0) << "the passphrase reached the log";
    // The committed store holds the emptied queue: the resent request was completed.
    PrefsStore store(data / "prefs.sqlite");
    EXPECT_EQ(store.GetString("toBeSendMsgsKey", "absent"), "[]");
}

// The word progress file as "level:word" in its order.
std::vector<std::string> WordProgress(const DevServerProcess& game) {
    std::vector<std::string> found;
    for (const JsonObject& line : game.LinesBesideJournal("word-progress.jsonl")) {
        const auto word = Json::GetString(line, "word");
        found.push_back(std::to_string(*Json::GetInt32(line, "level")) + ":" + (word ? *word : "miss"));
    }
    return found;
}

// The demo script plays two levels by itself; the game server is restarted
// while the second is half done. Every word reaches the server once and in
// order, and the level is finished.
TEST(ShellEndToEndTest, PlaysLevelsWithTheGameServerRestartedInTheMiddleAndLosesNoWord) {
    Autoplay twoLevels(2);
    DemoServers run;
    auto& [dir, content, game, data, log] = run;
    auto shellRun = run.Start();
    ShellProcess& shell = *shellRun;
    const std::string firstOfSecond = "1:" + WordGame::Words(1)[0];
    bool halfway = false;
    for (int i = 0; i < kPatience * 50 && !halfway; ++i, usleep(20000)) {
        auto found = WordProgress(game);
        halfway = std::find(found.begin(), found.end(), firstOfSecond) != found.end();
    }
    ASSERT_TRUE(halfway) << ReadFile(log);
    game.Restart();
    ASSERT_TRUE(WaitForText(log, "demo: level list: 1200 levels, 3 unlocked", kPatience)) << ReadFile(log);
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(kPatience), 0) << ReadFile(dir.Path() / "shell.out");

    std::vector<std::string> expected;
    for (int level = 0; level < 2; ++level)
        for (const auto& word : WordGame::Words(level)) expected.push_back(std::to_string(level) + ":" + word);
    EXPECT_EQ(WordProgress(game), expected);
    std::string text = ReadFile(log);
    EXPECT_EQ(CountOf(text, "demo: Reconnected"), 1);
    EXPECT_EQ(CountOf(text, "demo: level 1 solved, 3 stars"), 1);
    EXPECT_EQ(CountOf(text, "demo: level 2 solved, 3 stars"), 1);
    EXPECT_EQ(CountOf(text, "is destroyed"), 0) << "the script touched a destroyed object:\n" << text;
    // The analytics events of both levels reached the simulated plug-in.
    std::string native = ReadFile(data / "native-journal.jsonl");
    for (const char* event : {R"({\"level\":1})", R"({\"level\":1,\"stars\":3})", R"({\"level\":2})",
                              R"({\"level\":2,\"stars\":3})"})
        EXPECT_EQ(CountOf(native, event), 1) << event << "\n" << native;
    EXPECT_EQ(CountOf(native, "\"level_start\""), 2);
    EXPECT_EQ(CountOf(native, "\"level_end\""), 2);
}

// The hot fix (another theme, one more level) is published while the shell
// runs; the next start fetches only the changed files and plays the new level,
// which the content alone defines.
TEST(ShellEndToEndTest, AHotFixPublishedWhileTheShellRunsIsFetchedAloneByTheNextStartAndShown) {
    DemoServers run;
    auto& [dir, content, game, data, log] = run;
    {
        Autoplay guestOnly(0);
        auto first = run.Start("first.out");
        ASSERT_TRUE(WaitForText(log, "demo: level list: 1200 levels, 1 unlocked", kPatience)) << ReadFile(log);
        const std::string publish = "sh " BRINDLE_DEMO_PUBLISH_HOTFIX " " + content.Root().string() + " > " +
                                    (dir.Path() / "publish.out").string() + " 2>&1";
        ASSERT_EQ(std::system(publish.c_str()), 0) << ReadFile(dir.Path() / "publish.out");
        first->Signal(SIGTERM);
        ASSERT_EQ(first->Wait(kPatience), 0) << ReadFile(dir.Path() / "first.out");
    }
    std::string text = ReadFile(log);
    EXPECT_EQ(CountOf(text, "demo: theme Evening"), 1);
    EXPECT_EQ(CountOf(text, "the content brings a new level"), 0) << "the first version has no bonus level";
    const std::size_t before = content.JournalLines().size();

    // The new level first, then level 1, while the new level's share is still being answered.
    Autoplay twoLevels(2);
    auto second = run.Start("second.out", {"--native", BRINDLE_NATIVE_RESPONDER});  // answers the shares
    ASSERT_TRUE(WaitForText(log, "demo: level 1201 solved, 3 stars", kPatience)) << ReadFile(log);
    ASSERT_TRUE(WaitForText(log, "demo: level 1 solved, 3 stars", kPatience)) << ReadFile(log);
    ASSERT_TRUE(WaitForText(log, "demo: share answered 0", kPatience, 2)) << ReadFile(log);
    second->Signal(SIGTERM);
    EXPECT_EQ(second->Wait(kPatience), 0) << ReadFile(dir.Path() / "second.out");

    const std::vector<JsonObject> journal = content.JournalLines();
    std::vector<std::string> fetched;
    for (std::size_t i = before; i < journal.size(); ++i) fetched.push_back(*Json::GetString(journal[i], "path"));
    EXPECT_THAT(fetched, ::testing::UnorderedElementsAre("/Version/serverinfo.txt", "/Release/Android/filesize.txt",
                                                         "/Release/Android/manifest.txt",
                                                         "/Release/Android/AssetBundles/data/game.json"));
    text = ReadFile(log);
    EXPECT_THAT(ReadFile(dir.Path() / "second.out"), HasSubstr("] update done: 1 file downloaded\n"));
    EXPECT_EQ(CountOf(text, "demo: theme Spring"), 1);
    EXPECT_EQ(CountOf(text, "demo: the content brings a new level, level 1201"), 1);
    EXPECT_EQ(CountOf(text, "demo: level 1201: letters SPRING, 4 words"), 1);
    EXPECT_EQ(CountOf(text, "[error]"), 0) << text;
    for (const auto& line : WordProgress(game)) EXPECT_NE(line.rfind("1200:", 0), 0u) << "the bonus level is not the server's";
}

// The content server of the demo release and a game server, for runs that
// look at what the terminal says.
class ShellTerminalTest : public ::testing::Test {
protected:
    ShellTerminalTest() { std::filesystem::copy(BRINDLE_DEMO_RELEASE, content.Root(), std::filesystem::copy_options::recursive); }

    // Runs the shell to its end; the exit code, with its terminal output in `out`.
    std::optional<int> Run(std::vector<std::string> extra, const std::filesystem::path& settings, std::string& out) {
        std::vector<std::string> args = {"--settings", settings.string(), "--data-dir", data.string(), "--log-file", (data / "brindle-shell.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        ShellProcess shell(args, dir.Path() / "shell.out");
        std::optional<int> code = shell.Wait(kPatience);
        out = ReadFile(dir.Path() / "shell.out");
        return code;
    }

    TempDir dir;
    DevServerProcess content;
    DevServerProcess game{DevServerOptions{.subcommand = "game", .serveRoot = false, .extraArgs = {}}};
    std::filesystem::path data = dir.Path() / "data";
};

// A script assembly changed on disk after the update is fetched again in the
// same run and loaded once more. When the served bytes are still not the
// manifest's, the terminal says why, never that it loaded or started, and
// --until-started fails; the file is fetched once, never in a loop.
struct DamagedAssemblyCase {
    const char* name;
    std::string fault;  // on the served assembly ("" for none)
    int exitCode;
    std::vector<std::string> said;
};

void PrintTo(const DamagedAssemblyCase& c, std::ostream* out) { *out << c.name; }

class DamagedAssemblyTest : public ShellTerminalTest, public ::testing::WithParamInterface<DamagedAssemblyCase> {};

TEST_P(DamagedAssemblyTest, IsFetchedAgainOnceInTheSameRun) {
    const DamagedAssemblyCase& c = GetParam();
    const std::string served = "/Release/Android/HotFixDll/HotFix_Project.dll";
    std::filesystem::path settings = WriteSettings(dir, content, game);
    std::string out;
    ASSERT_EQ(Run({"--until-started"}, settings, out), 0) << out;
    ASSERT_THAT(out, HasSubstr("] script started\n"));
    std::ofstream(data / "HotFix/HotFixDll/HotFix_Project.dll", std::ios::app) << "x";
    content.Reset();
    if (!c.fault.empty()) content.AddFault(served + ":" + c.fault);

    EXPECT_EQ(Run({"--until-started"}, settings, out), c.exitCode) << out;
    EXPECT_THAT(out, HasSubstr("warning: script assembly: fetching HotFixDll/HotFix_Project.dll again\n"));
    for (const std::string& text : c.said) EXPECT_THAT(out, HasSubstr(text));
    EXPECT_EQ(content.RequestCount(served), 1) << "fetched again once, and nothing else";
    EXPECT_EQ(content.RequestCount("/Release/Android/HotFixDll/HotFix_Project.pdb"), 0);
    EXPECT_EQ(content.RequestCount("/Release/Android/manifest.txt"), 1);
    if (c.exitCode != 0) {
        EXPECT_THAT(out, Not(HasSubstr("assembly loaded")));
        EXPECT_THAT(out, Not(HasSubstr("script started")));
        return;
    }
    // The next start finds the content whole: nothing is fetched again.
    content.Reset();
    EXPECT_EQ(Run({"--until-started"}, settings, out), 0) << out;
    EXPECT_THAT(out, Not(HasSubstr("fetching")));
    EXPECT_EQ(content.RequestCount(served), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedAssemblyTest,
    ::testing::Values(
        DamagedAssemblyCase{"RepairedAndStarted", "", 0, {"] script started\n"}},
        DamagedAssemblyCase{"ServedStillWrong",
                            "corrupt",
                            1,
                            {"] script assembly not loaded: HotFixDll/HotFix_Project.dll is ",
                             "; fetching it again failed: HotFixDll/HotFix_Project.dll: the file fetched again is "}}),
    [](const auto& test) { return std::string(test.param.name); });

// A phone-sized screen of 1080 x 1920: the game draws and shares its pictures
// at that size, the frames' work times are summed up at the end, and the
// script ends the headless run once its level is played.
TEST_F(ShellTerminalTest, AGivenScreenSizeIsWhatTheGameDrawsAndFrameWorkTimesArePrinted) {
    Autoplay oneLevel(1);
    std::string out;
    ASSERT_EQ(Run({"--screen", "1080x1920", "--frame-times", "--frames", "400"}, WriteSettings(dir, content, game), out), 0)
        << out;
    EXPECT_THAT(out, testing::ContainsRegex("brindle-shell: frame work after the script started: [0-9]+ frames, median "
                                            "[0-9.]+ ms, 99th percentile [0-9.]+ ms, longest [0-9.]+ ms, [0-9]+ over 16 ms"));
    // The same frames' main-thread CPU time: each at most its wall time, so never more over the budget.
    std::smatch wall, cpu;
    ASSERT_TRUE(std::regex_search(out, wall, std::regex("frame work after the script started: ([0-9]+) frames.* ([0-9]+) over 16 ms")));
    ASSERT_TRUE(std::regex_search(out, cpu, std::regex("main thread's CPU time in those frames: ([0-9]+) frames.* ([0-9]+) over 16 ms")))
        << out;
    EXPECT_EQ(cpu[1], wall[1]);
    EXPECT_LE(std::stoi(cpu[2]), std::stoi(wall[2]));
    const std::string log = ReadFile(data / "brindle-shell.log");
    EXPECT_THAT(log, HasSubstr("shell: screen 1080 x 1920 (headless)"));
    // Its level played, the script ended the run itself, long before the frame limit.
    EXPECT_THAT(log, HasSubstr("Application.Quit: the script ends the run"));
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(out, stopped, std::regex("stopped after ([0-9]+) frames"))) << out;
    EXPECT_LT(std::stoi(stopped[1]), 400) << out;
    ASSERT_THAT(log, HasSubstr("demo: level 1 screenshot ")) << log;
    const std::string header = dir.Path() / "shot.header";
    ASSERT_EQ(std::system(("jpegtopnm '" + (data / "screenShot.jpg").string() + "' 2>/dev/null | head -c 20 > " + header).c_str()), 0);
    EXPECT_THAT(ReadFile(header), testing::StartsWith("P6\n1080 1920\n")) << "the shared screenshot has the screen's size";
}

// The server information is not there (404): the failures show as warnings
// naming the address, a few seconds apart; the retry dialog's message shows,
// and the shell presses retry itself, so the requests begin again.
TEST_F(ShellTerminalTest, AFailingContentServerIsShownAndRetriedHeadless) {
    std::filesystem::remove(content.Root() / "Version/serverinfo.txt");
    JsonObject document = Settings::FromFile(WriteSettings(dir, content, game)).Document();
    document["CaFile"] = "typo";
    std::filesystem::path settings = dir.Path() / "typo-settings.json";
    std::ofstream(settings) << Json::Serialize(document);
    std::string out;
    // 300 frames at 30 per second: ten tries, the dialog, its wait, and more tries.
    EXPECT_EQ(Run({"--frames", "300"}, settings, out), 0) << out;

    EXPECT_THAT(out, HasSubstr("warning: setting \"CaFile\" is not a known setting and is ignored; did you mean "
                               "\"CAFile\"?\n"));
    const std::string failed = "warning: web request failed: " + content.HttpsUrl("/Version/serverinfo.txt") +
                               ": HTTP 404\n";
    int shown = CountOf(out, failed);
    EXPECT_GE(shown, 1) << out;
    EXPECT_LE(shown, 3) << "one line per five seconds of a ten-second run\n" << out;
    EXPECT_GE(CountOf(out, "] retry dialog: 获取服务器信息失败 请检查网络后重试\n"), 1) << out;
    EXPECT_GE(CountOf(out, "warning: shell: headless, pressing retry after 3 s\n"), 1) << out;
    EXPECT_GT(content.RequestCount("/Version/serverinfo.txt"), 10) << "the pressed retry tries again";
}

struct BadSettings {
    const char* name;
    const char* key;
    JsonValue value;  // null: the key is removed
    const char* line;
};

void PrintTo(const BadSettings& c, std::ostream* out) { *out << c.name; }

class ShellBadSettingsTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(ShellBadSettingsTest, OneClearLineAndExitTwo) {
    TempDir dir;
    JsonObject settings = Settings::FromFile(BRINDLE_DEV_SETTINGS).Document();
    if (GetParam().value.is_null()) {
        settings.erase(GetParam().key);
    } else {
        settings[GetParam().key] = GetParam().value;
    }
    std::filesystem::path file = dir.Path() / "settings.json";
    std::ofstream(file) << Json::Serialize(settings);
    ShellProcess shell({"--settings", file.string(), "--data-dir", (dir.Path() / "data").string(), "--log-file", ((dir.Path() / "data") / "brindle-shell.log").string()},
                       dir.Path() / "out");
    EXPECT_EQ(shell.Wait(kPatience), 2);
    EXPECT_EQ(ReadFile(dir.Path() / "out"), "brindle-shell: " + file.string() + ": " + GetParam().line + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data")) << "nothing starts on bad settings";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellBadSettingsTest,
    ::testing::Values(BadSettings{"MissingField", "RemoteServerHost", nullptr, "setting \"RemoteServerHost\": missing"},
                      BadSettings{"HttpContentUrl", "ContentBaseURL", "http://127.0.0.1:8080/",
                                  "setting \"ContentBaseURL\": must start with https:// and name a host, not "
                                  "\"http://127.0.0.1:8080/\""},
                      BadSettings{"PassphraseLength", "KeyText", "thirteen-char",
                                  "setting \"KeyText\": must be 14 characters, not 13"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle::test
