// Rewarded advertising through the simulated SDK: configuration, loads, the
// show's events in order, the reward's eCPM and address fetch, and the sealed
// extra document checked by an independent verifier.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "AdFixture.h"
#include "FakeWebBackend.h"
#include "native/DeviceIdentifierManager.h"
#include "net/ConnManager.h"
#include "platform/ui/Text.h"

namespace brindle::test {
namespace {

// Drives one ads object against a simulated SDK and checks it from outside. A test scripts the
// SDK's answers first, then asks for a load or show, and runs engine frames so that the answers
// come in. It then compares what the SDK was asked (the native journal), what was logged and which
// callbacks ran. The parameterised suites below use the same fixture for reward values, addresses
// and repeated loads. The last test hands the extra document to an external Python script.
class RewardAdTest : public AdFixture {};

TEST_F(RewardAdTest, InitTwiceConfiguresTheSdkOnceAndReportsItsStart) {
    bool initialised = false;
    // The callback is set before Init, so the report of the start finds it in place.
    ads->ActionOnSDKInit = [&](bool success) { initialised = success; };
    ads->Init();
    ads->Init();
    t.engine().RunFrames(1);
    const auto inits = native->Journal().Of("Init");
    // ASSERT stops the test here on a wrong count, since inits[0] below would read past the end of
    // an empty list.
    ASSERT_EQ(inits.size(), 1u);
    const JsonObject& config = inits[0].args[0].at("value").as_object();
    EXPECT_EQ(config.at("appId").as_string(), "5001234");
    // Comparing serialised text pins the members' order and types as well as their values: age has
    // to be the number 18, not the string "18".
    EXPECT_EQ(Json::Serialize(config.at("mediationConfig").at("userSegment")),
              R"({"age":18,"gender":"male","channel":"ch","subChannel":"sub","userId":"seg-user",)"
              R"("userValueGroup":"grp","customInfos":{"customKey":"customValue"}})");
    // The journal holds this message as a type and a length, so the check covers its 27
    // characters' count and not their content.
    EXPECT_EQ(Json::Serialize(config.at("mediationConfig").at("localConfig")),
              R"({"cypher":2,"message":{"type":"secret","length":27}})");
    EXPECT_EQ(Json::Serialize(config.at("privacyConfig").at("location")), R"({"latitude":39.4,"longitude":115.7})");
    EXPECT_TRUE(initialised);
    EXPECT_EQ(log.Count(LogLevel::Info, "TestAds sdk初始化结束：success: True, message: ok"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "TestAds sdk是否初始化成功, IsSdkReady: True"), 1);
}

TEST_F(RewardAdTest, FailedStartIsReportedAsFailure) {
    // The answer's text is itself a JSON document inside a JSON string, hence the backslashes
    // before its quotes.
    Respond(R"({"rules":[{"on":"Init","answers":[{"to":"AdSdk.InitDone","text":"{\"success\":false,\"message\":\"no network\"}"}]}]})");
    // A list is kept instead of one bool: a bool starting at false could not tell a reported
    // failure from a callback that did not run, nor show a second report.
    std::vector<bool> reported;
    ads->ActionOnSDKInit = [&](bool success) { reported.push_back(success); };
    ads->Init();
    t.engine().RunFrames(1);
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_EQ(log.Count(LogLevel::Info, "TestAds sdk初始化结束：success: False, message: no network"), 1);
}

TEST_F(RewardAdTest, LoadArrivesAfterTheResponderDelay) {
    // The answer is due at 0.5 s. The two runs of 0.3 s put the checks at about 0.3 s, before it,
    // and 0.6 s, after it.
    Respond(R"({"rules":[{"on":"LoadRewardVideo","answers":[{"to":"AdSdk.Loaded","after":0.5}]}]})");
    ads->AdIds = {"only-placement"};
    ads->LoadRewardAd();
    t.RunFor(0.3);
    EXPECT_FALSE(ads->IsRewardVideoAdLoadSuccess());
    t.RunFor(0.3);
    EXPECT_TRUE(ads->IsRewardVideoAdLoadSuccess());
    const auto loads = native->Journal().Of("LoadRewardVideo");
    const JsonObject& request = loads.at(0).args.at(0).at("value").as_object();
    EXPECT_EQ(request.at("placementId").as_string(), "only-placement");
    EXPECT_EQ(request.at("rewardName").as_string(), "银币");
    EXPECT_EQ(request.at("mediation").at("scenarioId").as_string(), "reward-m-scenarioId");
    // The two members are compared with each other: the same document has to go out in both
    // places, whatever it says.
    EXPECT_EQ(request.at("mediaExtra"), request.at("mediation").at("customExtra"));
}

TEST_F(RewardAdTest, FailedLoadIsOnlyLogged) {
    // The bar separates the SDK's code from its message; the log line expected below has a space
    // in its place.
    Respond(R"({"rules":[{"on":"LoadRewardVideo","answers":[{"to":"AdSdk.LoadFailed","text":"40020|no fill"}]}]})");
    ads->LoadRewardAd();
    t.engine().RunFrames(1);
    EXPECT_FALSE(ads->IsRewardVideoAdLoadSuccess());
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds OnError: 40020 no fill"), 1);
}

// A script waiting for the load's end must not wait for an SDK that is not there.
TEST_F(RewardAdTest, ALoadWithoutAnSdkEndsAtOnceAsNotLoaded) {
    // The null pointer stands where the SDK would be passed, so this manager has nothing to send a
    // load to.
    auto* bare = Add<RewardAdManager>("BareAds", nullptr, AdSettings::From(Settings::Current()));
    std::vector<bool> ends;
    bare->ActionOnRewardVideoLoad = [&ends](bool loaded) { ends.push_back(loaded); };
    bare->LoadRewardAd();
    // No frame has run since the load, so the callback must have been made inside LoadRewardAd
    // itself, once and with false.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(bare->IsRewardVideoAdLoadSuccess());
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds no advertising SDK"), 1);
}

TEST_F(RewardAdTest, WithoutPlacementIdsEachLoadWarnsOnceAndUsesTheFallback) {
    ads->LoadRewardAd();
    ads->LoadRewardAd();
    // Two loads give two warnings: one per load, not one for the manager's lifetime.
    EXPECT_EQ(log.Count(LogLevel::Warning, "LoadReward Warning, example.AdIds == null or example.AdIds.Count == 0"), 2);
    for (const auto& load : native->Journal().Of("LoadRewardVideo")) {
        EXPECT_EQ(load.args[0].at("value").at("placementId").as_string(), "fallback-reward");
    }
}

TEST_F(RewardAdTest, ShowReportsShownClickedCompletedRewardedInOrderAndClosingResets) {
    // The answers are spread over time so the checks can fall between them: shown at once, clicked
    // at 0.1 s, completed at 0.2, rewarded at 0.3, closed at 0.4. The runs below stop at about
    // 0.25, 0.35 and 0.45 s, which is after the completion, after the reward and after the close.
    LoadedWithShow(R"([{"to":"AdSdk.Shown","text":"{\"ecpm\":\"12.5\"}"},{"to":"AdSdk.Clicked","after":0.1},
        {"to":"AdSdk.Completed","after":0.2},)" + Rewarded(R"({"transId":"T-1","ecpm":"12.5"})", true, 0.3) +
                   R"(,{"to":"AdSdk.Closed","after":0.4}])");
    ads->ShowRewardAd();
    // The flag drops in the show call itself, before a frame has brought the Shown answer.
    EXPECT_FALSE(ads->IsRewardAdLoaded);
    t.RunFor(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"ActionOnAdShow('')", "ActionOnAdClick('')", "ActionOnComplete(true)"}));
    // Completion alone leaves the transaction id empty; it is filled from the reward's
    // information, as the next step shows.
    EXPECT_EQ(ads->CurTransId, "");
    t.RunFor(0.1);
    EXPECT_EQ(calls.back(), "ActionOnRewarded('T-1',true,true)");
    EXPECT_EQ(rewardValues, std::vector<double>{12.5});
    EXPECT_EQ(ads->CurTransId, "T-1");
    t.RunFor(0.1);
    // The close ends the video's life: its handle is dropped and released to the SDK once, and the
    // id and click flag are cleared so that they do not carry over to the next show.
    EXPECT_FALSE(ads->rewardAd);
    EXPECT_EQ(ads->CurTransId, "");
    EXPECT_FALSE(ads->CurIsClick);
    EXPECT_EQ(native->Journal().Of("Release").size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "TestAds OnAdShow eCPM: {\"ecpm\":\"12.5\"}"), 1);
}

TEST_F(RewardAdTest, SecondShowBeforeTheCloseShowsTheSameVideoAndAfterItAsksForALoad) {
    // The script holds no Closed answer, so the video stays open until the test sends one by hand.
    LoadedWithShow(R"([{"to":"AdSdk.Shown"}])");
    ads->ShowRewardAd();
    ads->ShowRewardAd();
    t.engine().RunFrames(1);
    const auto shows = native->Journal().Of("ShowRewardVideo");
    ASSERT_EQ(shows.size(), 2u);
    // Equal arguments mean that the second show passed the same video again, as the handle is kept
    // until the close.
    EXPECT_EQ(shows[0].args, shows[1].args);
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds 请先加载广告"), 0);
    native->Answer("AdSdk", "Closed", "");
    t.engine().RunFrames(1);
    ads->ShowRewardAd();
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds 请先加载广告"), 1);
    // The count stays at two: the show after the close ended in the error message and did not
    // reach the SDK.
    EXPECT_EQ(native->Journal().Of("ShowRewardVideo").size(), 2u);
}

TEST_F(RewardAdTest, ShowWithoutALoadWritesTheStatusText) {
    auto* status = t.engine().CreateNode("Status")->AddComponent<Text>();
    ads->information = status;
    ads->ShowRewardAd();
    EXPECT_EQ(status->GetText(), "请先加载广告");
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds 请先加载广告"), 1);
}

// One reward answer: info is the reward information as JSON text, value the number the callback
// must receive. The name becomes part of the test's name, so it may hold letters and digits but no
// spaces.
struct EcpmCase {
    const char* name;
    const char* info;
    double value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as the struct's raw bytes.
void PrintTo(const EcpmCase& c, std::ostream* out) { *out << c.name; }

class RewardEcpmTest : public AdFixture, public ::testing::WithParamInterface<EcpmCase> {};

TEST_P(RewardEcpmTest, IsReadAsADoubleOrZero) {
    LoadedWithShow("[" + Rewarded(GetParam().info) + "]");
    ads->ShowRewardAd();
    t.engine().RunFrames(1);
    // The braces make a list of one element, so an unreadable eCPM must still lead to exactly one
    // reward callback, with 0.
    EXPECT_EQ(rewardValues, std::vector<double>{GetParam().value});
}

// TrailingText shows that the whole string has to be a number: "12.5x" gives 0, not the 12.5 that
// reading a leading number would give.
INSTANTIATE_TEST_SUITE_P(Ecpm, RewardEcpmTest,
                         ::testing::Values(EcpmCase{"Decimal", R"({"transId":"T","ecpm":"12.5"})", 12.5},
                                           EcpmCase{"Empty", R"({"transId":"T","ecpm":""})", 0},
                                           EcpmCase{"Text", R"({"transId":"T","ecpm":"twelve"})", 0},
                                           EcpmCase{"TrailingText", R"({"transId":"T","ecpm":"12.5x"})", 0},
                                           EcpmCase{"Absent", R"({"transId":"T"})", 0}),
                         [](const ::testing::TestParamInfo<EcpmCase>& param) { return std::string(param.param.name); });

TEST_F(RewardAdTest, AFailingRewardStepIsLoggedAndNoCallbackIsMade) {
    // The transId is the number 7 where a string is required, while the eCPM is valid, so the
    // failure comes from the id's type.
    LoadedWithShow("[" + Rewarded(R"({"transId":7,"ecpm":"1"})") + "]");
    ads->ShowRewardAd();
    t.engine().RunFrames(1);
    EXPECT_TRUE(rewardValues.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "OnRewardArrived fail! error:reward information member transId is not a string"), 1);
}

TEST_F(RewardAdTest, GarbageSdkAnswersAreDroppedWithAWarning) {
    // Three kinds of bad answer: a reward that is not JSON, a count that is not a number and an
    // event name that does not exist.
    LoadedWithShow(R"([{"to":"AdSdk.Rewarded","text":"not json"},{"to":"AdSdk.PlayAgain","text":"x"},
                       {"to":"AdSdk.NoSuchEvent"}])");
    ads->ShowRewardAd();
    // The fixture's load has already ended, so this Loaded belongs to no request. It is sent
    // before the frame runs, so one frame deals with it and the scripted answers.
    native->Answer("AdSdk", "Loaded", "");
    t.engine().RunFrames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "AdSdk: Rewarded answer is not a reward document, dropped"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AdSdk: PlayAgain answer is not a count, dropped"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AdSdk: no event named NoSuchEvent"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AdSdk: Loaded without a load in progress, dropped"), 1);
}

TEST_F(RewardAdTest, WatchAgainRequestIsAnsweredWithTheNextCount) {
    LoadedWithShow(R"([{"to":"AdSdk.PlayAgain","text":"3"}])");
    ads->ShowRewardAd();
    t.engine().RunFrames(1);
    // This count is a static member, so it is not bound to this test's ads object.
    EXPECT_EQ(RewardAdManager::MNextPlayAgainCount, 3);
    // The count 3 goes back to the SDK as the string "3个", after a true and the reward's name.
    EXPECT_EQ(Journaled("PlayAgainAnswer"), (std::vector<std::string>{
                                                R"([{"type":"bool","value":true},{"type":"string","value":"金币"},)"
                                                R"({"type":"string","value":"3个"}])"}));
}

// An errorMsg from the reward information and the address to be found in it; no address means that
// no web request may start.
struct AddressCase {
    const char* name;
    const char* errorMsg;
    std::optional<std::string> address;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class RewardAddressTest : public AdFixture, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(RewardAddressTest, ErrorMessageAddressIsFetchedOnce) {
    FakeWebBackend& web = FakeWebBackend::Install();
    // The retry runs on the connection's object; a closed loopback port keeps it idle.
    ConnLinks links;
    SceneNode* connNode = t.engine().CreateNode("ConnManager");
    // The lambda copies the node's pointer, so the node is made first, and the links are filled in
    // before they are handed to the component.
    links.retryOwner = [connNode] { return connNode; };
    connNode->AddComponent<ConnManager>(links, 3, "ws://127.0.0.1:9/socket");
    // Refusing the request makes the fetch fail, which brings on its second attempt; this is why
    // one fetch counts as two requests below.
    web.responder = [](const WebRequest&) { return FakeWebBackend::Reply::Refused(); };
    JsonObject info{{"transId", "T"}, {"ecpm", "1"}, {"errorMsg", GetParam().errorMsg}};
    LoadedWithShow("[" + Rewarded(Json::Serialize(info)) + "]");
    ads->ShowRewardAd();
    // Three seconds leave room for the retry, and a third attempt within that time would break the
    // count of two.
    t.RunFor(3);
    EXPECT_EQ(RewardAdManager::HttpsAddress(GetParam().errorMsg), GetParam().address);
    if (GetParam().address) {
        EXPECT_EQ(web.CountUrl(*GetParam().address), 2) << "one fetch, two attempts";
        // The total equals the count for the expected address, so nothing else was requested: in
        // FirstOfTwo the second address is left alone.
        EXPECT_EQ(web.Started().size(), 2u);
    } else {
        EXPECT_TRUE(web.Started().empty());
    }
    // The reward is reported once in each case, also when the fetch was refused.
    EXPECT_EQ(rewardValues.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RewardAddressTest,
    ::testing::Values(AddressCase{"JsonMember", R"({"code":1,"url":"https://cb.example/r?id=9&t=1"})",
                                  "https://cb.example/r?id=9&t=1"},
                      AddressCase{"FirstOfTwo", R"("https://a.example/1" then "https://b.example/2")",
                                  "https://a.example/1"},
                      AddressCase{"PlainHttp", R"({"url":"http://cb.example/r"})", std::nullopt},
                      AddressCase{"Unquoted", "see https://cb.example/r", std::nullopt},
                      AddressCase{"Empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<AddressCase>& param) { return std::string(param.param.name); });

TEST_F(RewardAdTest, DisposeReleasesEveryKeptAdInItsOrder) {
    Respond(R"({"rules":[{"on":"LoadFullScreenVideo","answers":[{"to":"AdSdk.Loaded"}]},
                         {"on":"LoadFeed","answers":[{"to":"AdSdk.Loaded"}]},
                         {"on":"LoadRewardVideo","answers":[{"to":"AdSdk.Loaded"}]}]})");
    // The loads run feed, full screen, reward, the reverse of the release order expected below, so
    // that order must come from DisposeAds and not from the loading.
    ads->LoadMediationFeedAd();
    ads->LoadFullScreenVideoAd();
    ads->LoadRewardAd();
    t.engine().RunFrames(1);
    // The handles are copied now because DisposeAds empties the three members.
    const AdHandle reward = *ads->rewardAd, fullScreen = *ads->fullScreenVideoAd, feed = *ads->feedAd;
    ads->DisposeAds();
    std::vector<std::int64_t> released;
    for (const auto& entry : native->Journal().Of("Release")) {
        released.push_back(entry.args[0].at("value").to_number<std::int64_t>());
    }
    EXPECT_EQ(released, (std::vector<std::int64_t>{static_cast<std::int64_t>(reward), static_cast<std::int64_t>(fullScreen),
                                                   static_cast<std::int64_t>(feed)}));
    EXPECT_FALSE(ads->rewardAd || ads->fullScreenVideoAd || ads->feedAd);
    EXPECT_EQ(native->Journal().Of("LoadFeed")[0].args[0].at("value").at("mediation").as_bool(), true);
    EXPECT_EQ(native->Journal().Of("LoadFullScreenVideo")[0].args[0].at("value").at("placementId").as_string(), "fs-1");
}

// Lets one test body run for two kinds of video. load starts the request and kept returns a
// reference to the member that holds the arrived handle; both are plain function pointers, so the
// lambdas assigned to them cannot capture anything.
struct RepeatedLoadCase {
    const char* name;
    const char* call;  // what the SDK is asked
    void (*load)(RewardAdManager&);
    const std::optional<AdHandle>& (*kept)(const RewardAdManager&);
};
void PrintTo(const RepeatedLoadCase& c, std::ostream* out) { *out << c.name; }

class RepeatedLoadTest : public AdFixture, public ::testing::WithParamInterface<RepeatedLoadCase> {};

// A second load asked before the first video arrived: both arrive, the
// later one is kept and the earlier one is handed back to the SDK.
TEST_P(RepeatedLoadTest, TheEarlierOfTwoArrivedVideosIsReleased) {
    const RepeatedLoadCase& c = GetParam();
    Respond(std::string(R"({"rules":[{"on":")") + c.call + R"(","answers":[{"to":"AdSdk.Loaded"}]}]})");
    // No frame runs between the two loads, so the second is asked while the first is still
    // unanswered.
    c.load(*ads);
    c.load(*ads);
    t.engine().RunFrames(1);
    // Stops the test if no video was kept, since the last check dereferences the handle.
    ASSERT_TRUE(c.kept(*ads));
    std::vector<std::int64_t> released;
    for (const auto& entry : native->Journal().Of("Release")) {
        released.push_back(entry.args[0].at("value").to_number<std::int64_t>());
    }
    ASSERT_EQ(released.size(), 1u) << "the earlier video is released once, the kept one not";
    EXPECT_NE(released[0], static_cast<std::int64_t>(*c.kept(*ads)));
}

// The lambdas in the kept column spell out their return type: without it they would return a copy
// of the optional and not convert to the struct's function pointer.
const RepeatedLoadCase kRepeatedLoads[] = {
    {"RewardVideo", "LoadRewardVideo", [](RewardAdManager& ads) { ads.LoadRewardAd(); },
     [](const RewardAdManager& ads) -> const std::optional<AdHandle>& { return ads.rewardAd; }},
    {"FullScreenVideo", "LoadFullScreenVideo", [](RewardAdManager& ads) { ads.LoadFullScreenVideoAd(); },
     [](const RewardAdManager& ads) -> const std::optional<AdHandle>& { return ads.fullScreenVideoAd; }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RepeatedLoadTest, ::testing::ValuesIn(kRepeatedLoads),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RewardAdTest, OtherKindsShowWhatWasLoadedOrAskForALoad) {
    ads->ShowExpressBannerAd();
    EXPECT_EQ(log.Count(LogLevel::Error, "TestAds 请先加载广告"), 1);
    ads->SplashAdIds = {"splash-a"};
    ads->LoadAndShowSplashAd();
    // The test makes no show call for the splash; the one ShowSplash in the journal has to follow
    // from LoadAndShowSplashAd.
    t.RunFor(1.2);
    EXPECT_EQ(native->Journal().Of("LoadSplash")[0].args[0].at("value").at("placementId").as_string(), "splash-a");
    EXPECT_EQ(native->Journal().Of("ShowSplash").size(), 1u);
}

// The verifier shares nothing with the shell but the settings' values: MD5
// from hashlib, Base62 by hand, the salted cipher from the openssl program.
constexpr const char* kVerifier = R"PY(
import hashlib, json, subprocess, sys
extra, user, infix, suffix, key = json.loads(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
text3 = extra["text3"]
n = 0
for c in text3:
    n = n * 62 + digits.index(c)
raw = n.to_bytes((n.bit_length() + 7) // 8, "big")
raw = b"\0" * (len(text3) - len(text3.lstrip("0"))) + raw
opened = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-md", "md5", "-pass", "pass:" + key],
                        input=raw, capture_output=True, check=True).stdout.decode()
check = hashlib.md5((user + infix + extra["text1"] + suffix).encode()).hexdigest()
nonce_ticks, nonce_random = extra["text1"].split("_")
assert list(extra) == ["text1", "text2", "text3", "text4", "text5", "text6", "text7"], list(extra)
assert 10000 <= int(nonce_random) < 100000000, nonce_random
assert int(nonce_ticks) > 638000000000000000, nonce_ticks
assert extra["text2"] == check, (extra["text2"], check)
assert opened == check, (opened, check)
print("verified")
)PY";

// Wraps text as one shell word. A single quote cannot be escaped inside single quotes, so it
// closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. The double
// quotes of a JSON text pass through unchanged.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The arguments follow the order in which the script reads them: document, user, infix, suffix,
// key. The user must match the UserId the test sets. Error output is merged in, so a failed
// assertion in the script shows up in the text the test compares. Both python3 and openssl must be
// on the path.
std::string RunVerifier(const std::filesystem::path& script, const std::string& extra) {
    return CommandOutput("python3 " + script.string() + " " + Quoted(extra) + " u-1001 k3y zz " +
                                 Quoted(kAdKeyText) + " 2>&1");
}

TEST_F(RewardAdTest, ExtraDocumentOpensWithAnIndependentVerifierAndDiffersEachTime) {
    const auto script = t.dir().Path() / "verify.py";
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before Python opens it.
    std::ofstream(script) << kVerifier;
    // The identifiers, the user and the address are set before GetExtra, which puts them into the
    // document.
    auto* ids = Add<DeviceIdentifierManager>("DeviceIdentifierManager", Entry());
    ids->OAIDValue = "oaid-9";
    ids->IMEIValue = "imei-9";
    ads->UserId = "u-1001";
    ads->PublicIp = "203.0.113.7";
    const std::string first = ads->GetExtra();
    const std::string second = ads->GetExtra();
    EXPECT_EQ(RunVerifier(script, first), "verified\n");
    EXPECT_EQ(RunVerifier(script, second), "verified\n");
    const JsonValue a = Json::Parse(first), b = Json::Parse(second);
    // A new text1 changes the rest of the chain: text2 is a digest over the user and text1, and
    // text3 is text2 encrypted, so equal values would mean that the nonce was reused.
    EXPECT_NE(a.at("text1"), b.at("text1"));
    EXPECT_NE(a.at("text2"), b.at("text2"));
    EXPECT_NE(a.at("text3"), b.at("text3"));
    // The test fixes this member's length of 16 and not its value.
    EXPECT_EQ(a.at("text4").as_string().size(), 16u);
    EXPECT_EQ(a.at("text5").as_string(), "203.0.113.7");
    EXPECT_EQ(a.at("text6").as_string(), "oaid-9");
    EXPECT_EQ(a.at("text7").as_string(), "imei-9");
    // Building the documents must not write the digest's infix to the log; a line that holds it is
    // printed with the failure.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("k3y"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace brindle::test
