// The boot rules on a ManualClock with the fake web backend: retries and
// waits, validation of the server document, the update-or-reinstall decision,
// the game-server address, the review flags, the log viewer and the Escape
// key. Every case boots in its own fixture: one engine, as one process.
#include <gtest/gtest.h>

#include "LaunchScreenFixture.h"
#include "crypto/ContentSignature.h"
#include "hotfix/HotFixManager.h"
#include "launch/ForceUpdate.h"
#include "launch/GameLaunch.h"
#include "launch/Loading.h"
#include "net/ConnManager.h"
#include "net/ConnSocket.h"
#include "platform/log/LogCapture.h"

namespace brindle {
namespace {

using test::FakeWebBackend;

// The document that every boot asks for first.
const std::string kInfoUrl = "https://127.0.0.1:8443/Version/serverinfo.txt";
// "Rel" and "Bef" are the paths that Document() gives for local version 116, so the address
// requested shows which of the two was chosen.
const std::string kReleaseSizes = "https://127.0.0.1:8443/Rel/Android/filesize.txt";
const std::string kReleaseManifest = "https://127.0.0.1:8443/Rel/Android/manifest.txt";
const std::string kBeforeSizes = "https://127.0.0.1:8443/Bef/Android/filesize.txt";
// Compared with the logged line as a whole, so the odd spelling of the key has to stay as it is.
const std::string kBadFormatLine =
    "version == null or releasepaths == null or beforepaths == null or allusershowlogrealease == null or "
    "allusershowlogbefore == null or IsIOSExamines == null";

// Only the online version varies. The per-version objects are keyed by "116", the local version in
// these tests, whatever number is passed in. The two log flags differ so that a test can tell
// which was read, and the three spellings of true show that only the lower-case one counts.
std::string Document(int version) {
    return "{\"version\":" + std::to_string(version) +
           ",\"releasepaths\":{\"116\":\"Rel\"},\"beforepaths\":{\"116\":\"Bef\"},"
           "\"allusershowlogrealease\":\"false\",\"allusershowlogbefore\":\"true\","
           "\"IsIOSExamines\":{\"116\":\"true\"},\"IsWechatExamines\":{\"116\":\"True\"},"
           "\"IsYingYongBaoExamines\":{\"116\":\"TRUE\"}}";
}

// A socket that never connects; it records the address the connection dialled.
class RecordingSocket final : public ConnSocket {
public:
    // Recording happens on construction, when the factory is called with an address, so no
    // ConnectAsync is needed for it to be seen. The vector belongs to the fixture.
    explicit RecordingSocket(std::vector<std::string>* dialled, std::string url) { dialled->push_back(url); }
    void ConnectAsync() override {}
    void CloseAsync() override {}
    void SendAsync(std::string) override {}
    bool IsOpen() const override { return false; }
    void Poll() override {}
};

// Sets up the scene that GameLaunch expects to find: connection manager, update manager and a
// hidden log viewer. It does not boot by itself, so that a test can first change settings,
// reachability or the connection. The usual order is to set web.responder, directly or through
// Serve, then call Boot and then let time pass.
class GameLaunchTest : public test::LaunchScreenFixture {
protected:
    GameLaunchTest() {
        // Starts from the current settings and replaces one entry, so all other values stay as the
        // base fixture left them.
        JsonObject settings = Settings::Current().Document();
        settings["RemoteServerHost"] = "game.test";
        Settings::SetCurrent(Settings(settings));
        ConnLinks links;
        links.socketFactory = [this](const std::string& url) { return std::make_unique<RecordingSocket>(&dialled, url); };
        conn = t.engine().CreateNode("ConnManager")->AddComponent<ConnManager>(std::move(links));
        // Allows the boot to set the address. The text "unchanged" is no real address; finding it
        // afterwards proves that the boot did not touch it.
        conn->IsUseSelectAddress = false;
        conn->address = "unchanged";
        // These ContentSettings are built now, from the settings in force at this point. Settings
        // changed later in a test body reach GameLaunch, whose own are built in Boot, but not this
        // object.
        t.engine().CreateNode("HotFixManager")->AddComponent<HotFixManager>(
            true, 10, GameLaunch::UpdaterLoadingBar(), ContentSettings::From(Settings::Current()));
        SceneNode* viewer = t.engine().CreateNode(GameLaunch::LogViewerNodeName);
        viewerWindow = t.engine().CreateNode("Window", viewer);
        // Starts hidden, so a viewer found active later was shown by the boot.
        viewer->SetActive(false);
    }


    // Serves `body` as the server document and "{}" for the content lists, so there is no file
    // left to download and an update can run to its end. Everything else is answered with 404. The
    // body is captured by value because requests arrive after this function has returned.
    void Serve(std::string body) {
        web.responder = [body](const WebRequest& r) {
            if (r.Url() == kInfoUrl) return FakeWebBackend::Reply::Ok(body);
            if (r.Url().ends_with("/filesize.txt") || r.Url().ends_with("/manifest.txt")) {
                return FakeWebBackend::Reply::Ok("{}");
            }
            return FakeWebBackend::Reply::Status(404);
        };
    }

    // Must come after a test has changed its settings, since they are read here. One frame is run
    // so that the component has started when the test goes on.
    GameLaunch* Boot() {
        launch = t.engine().CreateNode("GameLaunch")->AddComponent<GameLaunch>(LaunchSettings::From(Settings::Current()),
                                                 HotFixScriptManager::Instance());
        t.engine().RunFrames(1);
        return launch;
    }

    // Runs frames until `done` holds; false if it does not within `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // Measures engine time, so a wait costs no real time. The condition is tested before each
        // frame, and once more at the end to count the last frame run.
        for (double end = t.engine().Time() + seconds; t.engine().Time() < end;) {
            if (done()) return true;
            t.engine().RunFrames(1);
        }
        return done();
    }

    int InfoRequests() const { return web.CountUrl(kInfoUrl); }
    // Usable only while the loading screen exists; GetLoading() is null after DestroyLoading.
    bool RetryShown() const { return Active(launch->GetLoading()->GetChild("Retry")); }
    SceneNode* LogViewer() { return t.engine().Find(GameLaunch::LogViewerNodeName); }

    // Member of the fixture, so it already listens when a test calls Boot.
    LogCapture log;
    ConnManager* conn = nullptr;
    GameLaunch* launch = nullptr;
    SceneNode* viewerWindow = nullptr;
    // Filled by each RecordingSocket in the order in which the sockets are created.
    std::vector<std::string> dialled;
};

TEST_F(GameLaunchTest, TenNetworkFailuresThenTheRetryDialogAfterTheTenthWait) {
    web.responder = [](const WebRequest&) { return FakeWebBackend::Reply::Refused(); };
    Boot();
    // Stops on the frame in which the tenth failure is logged, which makes the waits below count
    // from that failure.
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogLevel::Info, "Couldn't connect to server") == 10; }));
    EXPECT_EQ(InfoRequests(), 10);
    // The samples at 0.25 and 0.35 seconds after the tenth failure enclose its 0.3 second wait.
    t.RunFor(0.25);
    EXPECT_FALSE(RetryShown()) << "the retry dialog waits for the tenth failure's 0.3 s";
    t.RunFor(0.1);
    EXPECT_TRUE(RetryShown());
    t.RunFor(5);
    EXPECT_EQ(InfoRequests(), 10) << "the eleventh task only shows the dialog";
    EXPECT_EQ(log.Count(LogLevel::Info, "downloadServerVersionInfo"), 10);

    // Confirming begins a fresh series with its own ten attempts, so the total goes from 10 to 20
    // and the dialog returns.
    TapNode(launch->GetLoading()->GetChild("Retry/BtnConfirm"));
    t.RunFor(8);
    EXPECT_EQ(InfoRequests(), 20);
    EXPECT_TRUE(RetryShown());
}

TEST_F(GameLaunchTest, FailuresWaitAFewTenthsOfASecondBetweenAttempts) {
    web.responder = [](const WebRequest&) { return FakeWebBackend::Reply::Refused(); };
    Boot();
    // Waits for the failure to be logged and not just for the request, since the pause starts with
    // the failure.
    ASSERT_TRUE(RunUntil([&] { return InfoRequests() == 1 && log.Contains("Couldn't connect to server"); }));
    t.RunFor(0.25);
    EXPECT_EQ(InfoRequests(), 1);
    t.RunFor(0.1);
    EXPECT_EQ(InfoRequests(), 2);
}

// One way of signing the server document and whether the boot should accept it.
struct SignedInfoCase {
    const char* name;
    // The signature served beside the document, from the trusted key's signature of it.
    std::optional<std::string> (*signature)(const std::string& good);
    bool accepted;
};

// Found by gtest through argument-dependent lookup, so it has to stay in the namespace of the
// type; a failing case is then shown by its name.
void PrintTo(const SignedInfoCase& c, std::ostream* out) { *out << c.name; }

class GameLaunchSignedInfoTest : public GameLaunchTest, public ::testing::WithParamInterface<SignedInfoCase> {};

TEST_P(GameLaunchSignedInfoTest, TheServerDocumentIsUsedOnlyWithTheTrustedSignature) {
    // A fresh key pair for every case; the public half must be in the settings before Boot reads
    // them.
    auto key = ContentSignature::Generate();
    JsonObject settings = Settings::Current().Document();
    settings["ContentPublicKey"] = key.publicKey;
    Settings::SetCurrent(Settings(settings));
    std::string body = Document(116);
    // The case receives a correct signature and returns what is to be served: the same text,
    // another one, or nullopt, which makes the ".sig" request end in 404.
    std::optional<std::string> signature = GetParam().signature(ContentSignature::Sign(key.privateKey, body));
    web.responder = [body, signature](const WebRequest& r) {
        if (r.Url() == kInfoUrl) return FakeWebBackend::Reply::Ok(body);
        if (r.Url() == kInfoUrl + ".sig" && signature) return FakeWebBackend::Reply::Ok(*signature);
        return FakeWebBackend::Reply::Status(404);
    };
    Boot();
    t.RunFor(1);
    // This log line belongs to the step after the document was accepted, so its presence shows
    // whether the boot went on.
    EXPECT_EQ(log.Contains("fileSizeURL:"), GetParam().accepted);
    auto refusals = log.StartingWith("content signature refused: ");
    // One second is shorter than the wait of 3 seconds before the next attempt, so a refused
    // document is reported exactly once by now.
    ASSERT_EQ(refusals.size(), GetParam().accepted ? 0u : 1u);
    if (!refusals.empty()) {
        EXPECT_EQ(refusals[0].level, LogLevel::Error);
    }
    if (!GetParam().accepted) {
        // Four seconds in all since the boot: enough for a second request, too few for a third.
        t.RunFor(3);
        EXPECT_EQ(InfoRequests(), 2) << "a refused document is asked for again after the wait";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, GameLaunchSignedInfoTest,
    ::testing::Values(
        SignedInfoCase{"Trusted", [](const std::string& s) { return std::optional<std::string>(s); }, true},
        SignedInfoCase{"Missing", [](const std::string&) { return std::optional<std::string>(); }, false},
        SignedInfoCase{"ByAnotherKey",
                       [](const std::string&) {
                           // Signs the very same document with a different key, so only the key
                           // can be the reason for the refusal.
                           return std::optional<std::string>(
                               ContentSignature::Sign(ContentSignature::Generate().privateKey, Document(116)));
                       },
                       false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameLaunchTest, WithoutInternetTheRetryDialogShowsAtOnceAndNothingIsFetched) {
    t.engine().App().internetReachability = NetworkReachability::NotReachable;
    Boot();
    t.RunFor(1);
    // The dialog appears without ten failed attempts, because no attempt is made while the network
    // is not reachable.
    EXPECT_TRUE(RetryShown());
    EXPECT_TRUE(web.Started().empty());
    EXPECT_EQ(t.engine().App().targetFrameRate, 30);
}

// A server document that must be refused, with one line that its refusal logs.
struct BadDocument {
    const char* name;
    std::string body;
    std::string errorLine;  // a line logged at error level for it
};
void PrintTo(const BadDocument& c, std::ostream* out) { *out << c.name; }

// Carries one bad document per case through the same check of waiting and asking again.
class GameLaunchBadDocumentTest : public GameLaunchTest, public testing::WithParamInterface<BadDocument> {};

TEST_P(GameLaunchBadDocumentTest, WaitsThreeSecondsRetriesAndGoesNoFurther) {
    Serve(GetParam().body);
    Boot();
    // Returns on the frame of the error, so the following times count from the refusal.
    ASSERT_TRUE(RunUntil([&] { return log.Count(LogLevel::Error, GetParam().errorLine) > 0; }))
        << "expected error line: " << GetParam().errorLine;
    EXPECT_EQ(InfoRequests(), 1);
    // Samples at 2.8 and 3.1 seconds enclose the wait of 3 seconds, ten times as long as after a
    // network failure.
    t.RunFor(2.8);
    EXPECT_EQ(InfoRequests(), 1);
    t.RunFor(0.3);
    EXPECT_EQ(InfoRequests(), 2);
    // Both requests are for the document itself. Together with the two checks below this shows
    // that a bad document leads to no update, no connection and no forced update.
    EXPECT_EQ(web.Started().size(), 2u) << "no content request for a bad document";
    EXPECT_TRUE(dialled.empty());
    EXPECT_EQ(ForceUpdate::Instance(), nullptr);
}

// Starts from a valid document for version 116, so the removed key is the only thing wrong with
// it.
std::string WithoutKey(const std::string& key) {
    JsonObject document = Json::Parse(Document(116)).as_object();
    document.erase(key);
    return Json::Serialize(document);
}

// `json` is parsed, so a text value needs its own quotes: "\"116\"" stores the string 116, whereas
// "116" would store the number.
std::string WithValue(const std::string& key, const std::string& json) {
    JsonObject document = Json::Parse(Document(116)).as_object();
    document[key] = Json::Parse(json);
    return Json::Serialize(document);
}

// A case checks one line, so "<html>" is listed twice to cover both lines it logs. An absent key
// named in kBadFormatLine gives that common line, while absent IsWechatExamines or
// IsYingYongBaoExamines and values of a wrong type each give a line of their own. The path objects
// must also have an entry for 116; one for 117 alone does not help.
INSTANTIATE_TEST_SUITE_P(
    Documents, GameLaunchBadDocumentTest,
    testing::Values(BadDocument{"NotJson", "<html>", "parse serverInfoText fail! serverInfoText:<html>"},
                    BadDocument{"NotJsonAlsoSaysNull", "<html>", "config == null"},
                    BadDocument{"JsonNull", "null", "config == null"},
                    BadDocument{"NoIOSExamines", WithoutKey("IsIOSExamines"), kBadFormatLine},
                    BadDocument{"NoVersion", WithoutKey("version"), kBadFormatLine},
                    BadDocument{"NoShowLogBefore", WithoutKey("allusershowlogbefore"), kBadFormatLine},
                    BadDocument{"BeforePathsWithoutTheKey", WithValue("beforepaths", "{\"117\":\"X\"}"),
                                "beforepaths has no entry for the local version 116"},
                    BadDocument{"ReleasePathsWithoutTheKey", WithValue("releasepaths", "{}"),
                                "releasepaths has no entry for the local version 116"},
                    BadDocument{"VersionNotAnInteger", WithValue("version", "\"116\""),
                                "server info: \"version\" is not an integer"},
                    BadDocument{"PathNotAString", WithValue("releasepaths", "{\"116\":true}"),
                                "server info: \"releasepaths\" has no text path for version 116"},
                    BadDocument{"FlagNotAString", WithValue("allusershowlogrealease", "true"),
                                "server info: \"allusershowlogrealease\" is not a string"},
                    BadDocument{"NoWechatExamines", WithoutKey("IsWechatExamines"),
                                "server info: \"IsWechatExamines\" is not an object"},
                    BadDocument{"NoYingYongBaoExamines", WithoutKey("IsYingYongBaoExamines"),
                                "server info: \"IsYingYongBaoExamines\" is not an object"},
                    BadDocument{"ExamineFlagNotAString", WithValue("IsIOSExamines", "{\"116\":1}"),
                                "server info: \"IsIOSExamines\" flag is not a string"}),
    [](const testing::TestParamInfo<BadDocument>& param) { return std::string(param.param.name); });

// An online version and everything that should follow from it. When `forced` is true the address
// fields are not looked at.
struct Mode {
    int version;
    bool forced;
    std::string fileSizeUrl;
    std::string address;
    bool showLog;  // the chosen flag: "false" for release, "true" for before
};
void PrintTo(const Mode& c, std::ostream* out) { *out << "online " << c.version; }

// Runs the same valid document with an online version above, equal to and below the local 116.
class GameLaunchModeTest : public GameLaunchTest, public testing::WithParamInterface<Mode> {};

TEST_P(GameLaunchModeTest, OnlineVersionAgainstLocal116DecidesTheMode) {
    const Mode& mode = GetParam();
    Serve(Document(mode.version));
    Boot();
    t.RunFor(1);
    EXPECT_EQ(ForceUpdate::Instance() != nullptr, mode.forced);
    // A forced update ends the boot before the content, connection and flag steps, so their
    // results must still have their initial values.
    if (mode.forced) {
        EXPECT_EQ(conn->address, "unchanged");
        EXPECT_TRUE(dialled.empty());
        EXPECT_EQ(web.Started().size(), 1u) << "nothing but the document is fetched";
        EXPECT_FALSE(log.Contains("IsIOSExamine:True"));
        EXPECT_FALSE(launch->IsIOSExamine);
        return;
    }
    EXPECT_EQ(HotFixManager::OnlineVersion, mode.version);
    EXPECT_EQ(web.CountUrl(mode.fileSizeUrl), 1);
    EXPECT_EQ(conn->address, mode.address);
    // The address is not just stored; exactly one socket has been created with it.
    EXPECT_EQ(dialled, std::vector<std::string>{mode.address});
    EXPECT_EQ(log.Count(LogLevel::Info, "server address:" + mode.address), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "IsIOSExamine:True"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "IsYingYongBaoExamine:False"), 1);
    EXPECT_TRUE(launch->IsIOSExamine);
    // "True" and "TRUE" are not "true".
    EXPECT_FALSE(launch->IsWechatExamine);
    EXPECT_FALSE(launch->IsYingYongBaoExamine);
    // The viewer follows the flag of the chosen mode: allusershowlogrealease is "false" for online
    // 116, allusershowlogbefore is "true" for online 115.
    EXPECT_EQ(LogViewer()->ActiveSelf(), mode.showLog);
    if (mode.showLog) {
        EXPECT_FALSE(viewerWindow->ActiveSelf()) << "the viewer opens with its window closed";
    }
    EXPECT_TRUE(HotFixManager::Config.is_object());
}

// Online 117 is newer than 116 and forces the update. An equal version uses the release path and a
// wss address without a port. Online 115 is older than the local version and uses the before path
// with a ws address on port 10080.
INSTANTIATE_TEST_SUITE_P(Versions, GameLaunchModeTest,
                         testing::Values(Mode{117, true, "", "", false},
                                         Mode{116, false, kReleaseSizes,
                                              "wss://game.test/vuvaroroz/api/v1/websocket", false},
                                         Mode{115, false, kBeforeSizes,
                                              "ws://game.test:10080/vuvaroroz/api/v1/websocket", true}),
                         [](const testing::TestParamInfo<Mode>& param) {
                             return "Online" + std::to_string(param.param.version);
                         });

// Starts from a document for 117, which is newer than the local 116. A null `json` removes the
// key, otherwise the parsed value replaces it.
std::string Newer(const std::string& key, const char* json) {
    JsonObject document = Json::Parse(Document(117)).as_object();
    if (json) {
        document[key] = Json::Parse(json);
    } else {
        document.erase(key);
    }
    return Json::Serialize(document);
}

// A document for a newer version with one defect that must not matter.
struct NewerDocument {
    const char* name;
    std::string body;
};
void PrintTo(const NewerDocument& c, std::ostream* out) { *out << c.name; }

class GameLaunchNewerTest : public GameLaunchTest, public testing::WithParamInterface<NewerDocument> {};

// The same kinds of defect make a document for version 116 fail in GameLaunchBadDocumentTest. With
// a newer version those parts are not needed, so the forced update has to open all the same and an
// old client is not kept waiting in a retry loop.
TEST_P(GameLaunchNewerTest, NewerVersionOpensTheForcedUpdateWhateverOnlyTheUpdatePathReads) {
    Serve(GetParam().body);
    Boot();
    // Longer than the 3 second wait after a refusal, so a single request shows that the document
    // was not refused.
    t.RunFor(4);
    EXPECT_NE(ForceUpdate::Instance(), nullptr);
    EXPECT_EQ(InfoRequests(), 1) << "accepted the first time";
    EXPECT_TRUE(dialled.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, GameLaunchNewerTest,
    testing::Values(NewerDocument{"NoWechatExamines", Newer("IsWechatExamines", nullptr)},
                    NewerDocument{"NoYingYongBaoExamines", Newer("IsYingYongBaoExamines", nullptr)},
                    NewerDocument{"WechatExaminesNotAnObject", Newer("IsWechatExamines", "\"true\"")},
                    NewerDocument{"ExamineFlagNotAString", Newer("IsYingYongBaoExamines", "{\"116\":true}")},
                    NewerDocument{"ShowLogFlagNotAString", Newer("allusershowlogbefore", "1")}),
    [](const testing::TestParamInfo<NewerDocument>& param) { return std::string(param.param.name); });

// Wraps 1 in `depth` objects: Nested(2) is {"k":{"k":1}}.
std::string Nested(int depth) {
    std::string value = "1";
    for (int i = 0; i < depth; ++i) value = "{\"k\":" + value + "}";
    return value;
}

// An unusual document that still has to be accepted at the first attempt.
struct AcceptedDocument {
    const char* name;
    std::string body;
};
void PrintTo(const AcceptedDocument& c, std::ostream* out) { *out << c.name; }

class GameLaunchAcceptedTest : public GameLaunchTest, public testing::WithParamInterface<AcceptedDocument> {};

TEST_P(GameLaunchAcceptedTest, IsUsedAtOnce) {
    Serve(GetParam().body);
    Boot();
    t.RunFor(1);
    EXPECT_EQ(InfoRequests(), 1);
    // The version is 116 as locally, so going on means asking for the release list.
    EXPECT_EQ(web.CountUrl(kReleaseSizes), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "config == null"), 0);
}

// Nested(255) lies inside the document's own object, which makes 256 levels in total. The parser
// must therefore allow at least that depth, even in a key that the boot does not use.
INSTANTIATE_TEST_SUITE_P(
    Documents, GameLaunchAcceptedTest,
    testing::Values(AcceptedDocument{"ByteOrderMarkFirst", "\xEF\xBB\xBF" + Document(116)},
                    AcceptedDocument{"ExtraKeyNested40Deep", WithValue("extra", Nested(40))},
                    AcceptedDocument{"ExtraKeyNested256Deep", WithValue("extra", Nested(255))}),
    [](const testing::TestParamInfo<AcceptedDocument>& param) { return std::string(param.param.name); });

TEST_F(GameLaunchTest, FlagObjectWithoutTheLocalKeyIsFalse) {
    // The object is valid but has an entry for 115 only. Unlike the path objects, a flag object
    // may lack the local version, and the flag is then false.
    Serve(WithValue("IsIOSExamines", "{\"115\":\"true\"}"));
    Boot();
    t.RunFor(1);
    EXPECT_FALSE(launch->IsIOSExamine);
    EXPECT_EQ(log.Count(LogLevel::Info, "IsIOSExamine:False"), 1);
}

TEST_F(GameLaunchTest, SelectedAddressIsLeftAloneButStillLogged) {
    // Stands for an address picked by hand, which the boot must neither replace nor ignore: it is
    // still the one logged and dialled.
    conn->IsUseSelectAddress = true;
    conn->address = "ws://127.0.0.1:9000/chosen";
    Serve(Document(116));
    Boot();
    t.RunFor(1);
    EXPECT_EQ(conn->address, "ws://127.0.0.1:9000/chosen");
    EXPECT_EQ(log.Count(LogLevel::Info, "server address:ws://127.0.0.1:9000/chosen"), 1);
    EXPECT_EQ(dialled, std::vector<std::string>{"ws://127.0.0.1:9000/chosen"});
}

TEST_F(GameLaunchTest, CompletedUpdateShowsTheLoginLineWithPercentAtOne) {
    Serve(Document(116));
    Boot();
    // Waits for the log line instead of a set time. The lists served are empty, so the update
    // completes without a file request.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("CheckFiles"); }));
    EXPECT_EQ(web.CountUrl(kReleaseManifest), 1);
    // The text is read from a node whose parent is hidden by now; it must have reached 100 before
    // the login line took over.
    EXPECT_EQ(TextOf(launch->GetLoading()->GetChild("Loading/TextPercent")), "LOADING 100.0%");
    EXPECT_TRUE(Active(launch->GetLoading()->GetChild("Login")));
    EXPECT_FALSE(Active(launch->GetLoading()->GetChild("Loading")));

    launch->DestroyLoading();
    EXPECT_EQ(launch->GetLoading(), nullptr);
    // The loading screen is gone at this point, so the calls have to check for it instead of using
    // a null pointer.
    launch->SetLoadingPercent(0.5f);  // a passthrough after DestroyLoading does nothing
    launch->ShowConnectTips(true);
}

// Times for one or two Escape presses; a `gap` of 0 means there is no second press and
// `quitsOnSecond` is not looked at.
struct EscapePresses {
    const char* name;
    double firstAt;  // seconds of engine time
    double gap;      // to the second press
    bool quitsOnFirst;
    bool quitsOnSecond;
};
void PrintTo(const EscapePresses& c, std::ostream* out) { *out << c.name; }

class GameLaunchEscapeTest : public GameLaunchTest, public testing::WithParamInterface<EscapePresses> {};

TEST_P(GameLaunchEscapeTest, TwoPressesWithinOneSecondQuit) {
    const EscapePresses& presses = GetParam();
    // Without a network the boot stops at the retry dialog, so no download or update runs beside
    // the key handling.
    t.engine().App().internetReachability = NetworkReachability::NotReachable;
    Boot();
    Application& app = t.engine().App();
    // Advances until the next frame would land on `at`, then injects the key, so the frame that
    // handles it carries that time. The small tolerance keeps rounding in the summed frame times
    // from adding a frame. The time returned is the one the press was handled at.
    auto pressAt = [&](double at) {
        while (t.engine().Time() + t.engine().DeltaTime() < at - 1e-6) t.engine().RunFrames(1);
        t.engine().GetInput().InjectKeyDown(KeyCode::Escape);
        t.engine().RunFrames(1);
        return t.engine().Time();
    };
    double first = pressAt(presses.firstAt);
    EXPECT_EQ(app.QuitRequested(), presses.quitsOnFirst) << "first press at " << first;
    if (presses.gap <= 0) return;
    // Measured from the real time of the first press and not from the planned one, so the gap does
    // not pick up its rounding.
    double second = pressAt(first + presses.gap);
    // Confirms that the gap came out as planned; otherwise 0.9 and 1.1 might not lie on either
    // side of the limit of one second.
    EXPECT_NEAR(second - first, presses.gap, 1e-6);
    EXPECT_EQ(app.QuitRequested(), presses.quitsOnSecond);
}

// A single press at 0.5 s is expected to quit at once, as if there had been a press at time zero.
// The other two cases start at 2.0 s to be clear of that, and differ only in the gap.
INSTANTIATE_TEST_SUITE_P(Presses, GameLaunchEscapeTest,
                         testing::Values(EscapePresses{"FirstPressInsideTheFirstSecond", 0.5, 0, true, true},
                                         EscapePresses{"NineTenthsApart", 2.0, 0.9, false, true},
                                         EscapePresses{"ElevenTenthsApart", 2.0, 1.1, false, false}),
                         [](const testing::TestParamInfo<EscapePresses>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace brindle
