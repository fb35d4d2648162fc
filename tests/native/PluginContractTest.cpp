// The plug-in seam: analytics calls, the iOS entries off and on iOS, the ad
// plug-in's route, and the simulation's journal and responder.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "NativeFixture.h"
#include "TempDir.h"
#include "native/APIManager.h"
#include "native/AdModManager.h"
#include "native/ApplogManager.h"
#include "native/CallIOS.h"

namespace brindle::test {
namespace {

// Checks the border between the managers and the plug-ins from both sides. Two tables hold one
// request per row: analytics rows expect a log line and journaled arguments, and CallIOS rows run
// once off iOS, where nothing may be journaled, and once on iOS, where one entry must be. The
// other tests turn to the simulation, where a rule matches a request and queues delayed answers
// that frames deliver to the scene objects. They also cover the journal, in memory and on file,
// and the errors for malformed rules.
struct PluginCall {
    const char* name;
    std::function<void()> call;
    const char* method;
    const char* args;
    const char* line;
};

void PrintTo(const PluginCall& c, std::ostream* out) { *out << c.name; }

std::string CallName(const ::testing::TestParamInfo<PluginCall>& param) { return param.param.name; }

class ApplogTest : public NativeFixture, public ::testing::WithParamInterface<PluginCall> {
protected:
    // The rows reach the manager through Instance(), so it has to be in the scene before the test
    // body runs.
    ApplogTest() { Add<ApplogManager>("ApplogManager"); }
};

// The expected list has one element, so a request that reached the activity twice would fail here.
TEST_P(ApplogTest, LogsOneLineAndCallsTheActivity) {
    GetParam().call();
    EXPECT_EQ(log.Count(LogLevel::Info, GetParam().line), 1);
    EXPECT_EQ(Journaled(GetParam().method), (std::vector<std::string>{GetParam().args}));
}

// Each call is wrapped in a lambda because the table is built when the tests are registered,
// before any engine or manager exists. The cost 6 must be journaled as an int, not as text, and
// the event's JSON parameter stays one string instead of becoming a nested object.
INSTANTIATE_TEST_SUITE_P(
    Events, ApplogTest,
    ::testing::Values(
        PluginCall{"Start", [] { ApplogManager::Instance()->ApplogStart(); }, "ApplogStart", "[]",
                   "ApplogManager.ApplogStart()"},
        PluginCall{"UserId", [] { ApplogManager::Instance()->SetUserUniqueID("u42"); }, "SetUserUniqueID",
                   R"([{"type":"string","value":"u42"}])", "ApplogManager.SetUserUniqueID(u42)"},
        PluginCall{"Register", [] { ApplogManager::Instance()->SendRegister("wechat"); }, "SendRegister",
                   R"([{"type":"string","value":"wechat"}])", "ApplogManager.SendRegister(wechat)"},
        PluginCall{"PurchaseCostIsAnInt", [] { ApplogManager::Instance()->SendPurchase("coins", 6); },
                   "SendPurchase", R"([{"type":"string","value":"coins"},{"type":"int","value":6}])",
                   "ApplogManager.SendPurchase(coins, 6)"},
        PluginCall{"Event", [] { ApplogManager::Instance()->SendEvent("level_end", "{\"n\":3}"); }, "SendEvent",
                   R"([{"type":"string","value":"level_end"},{"type":"string","value":"{\"n\":3}"}])",
                   "ApplogManager.SendEvent(level_end, {\"n\":3})"}),
    CallName);

// `entry` is the plug-in method expected on iOS. `line` is what is logged elsewhere, and an empty
// one means that the call must stay silent there.
struct IosEntry {
    const char* name;
    std::function<void()> call;
    const char* entry;
    std::string line;
};

void PrintTo(const IosEntry& c, std::ostream* out) { *out << c.name; }

std::string EntryName(const ::testing::TestParamInfo<IosEntry>& param) { return param.param.name; }

// Both tests below take every row of the table, each time with a new fixture, so no journal or log
// carries over.
class CallIOSTest : public NativeFixture, public ::testing::WithParamInterface<IosEntry> {};

TEST_P(CallIOSTest, OnlyLogsOffIos) {
    GetParam().call();
    // The fixture runs as Android, so this also shows that these entries do not fall through to
    // the Android activity.
    EXPECT_TRUE(native->Journal().Entries().empty());
    if (GetParam().line.empty()) {
        // This holds only while the fixture's own set-up logs nothing once the capture exists; a
        // new log line there would fail the silent rows.
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_EQ(log.Count(LogLevel::Info, GetParam().line), 1);
    }
}

TEST_P(CallIOSTest, HandsOverToThePluginOnIos) {
    t.engine().App().platform = RuntimePlatform::IPhonePlayer;
    GetParam().call();
    // Checked with ASSERT because the next lines index the first entry, which would be out of
    // range in an empty journal.
    ASSERT_EQ(native->Journal().Entries().size(), 1u);
    EXPECT_EQ(native->Journal().Entries()[0].plugin, "ios");
    EXPECT_EQ(native->Journal().Entries()[0].method, GetParam().entry);
}

// Functions without parameters are given by address, and the others get fixed arguments through a
// lambda. The two Facebook share rows log the same line, so only `entry` tells them apart. A row's
// name may differ from its entry: "WechatPhoto" calls SharePhoto.
INSTANTIATE_TEST_SUITE_P(
    Entries, CallIOSTest,
    ::testing::Values(
        IosEntry{"WechatLogin", &CallIOS::WechatLogin, "WechatLogin", "此微信登录只在IOS平台生效！"},
        IosEntry{"WechatInstalled", &CallIOS::RequestIsWXAppInstalled, "RequestIsWXAppInstalled",
                 "此微信是否安装只在IOS平台生效！"},
        IosEntry{"SharePhoto", [] { CallIOS::FacebookSharePhoto("/a.png"); }, "FacebookSharePhoto",
                 "此分享接口只在IOS平台生效！"},
        IosEntry{"ShareLink", [] { CallIOS::FacebookShareLink("https://x"); }, "FacebookShareLink",
                 "此分享接口只在IOS平台生效！"},
        IosEntry{"WechatPhoto", [] { CallIOS::SharePhoto("/a.png", 1); }, "SharePhoto",
                 "此分享图片到微信只在IOS平台生效！"},
        IosEntry{"CustomerService", [] { CallIOS::OpenCustomerService("corp", "https://x"); }, "OpenCustomerService",
                 "此打开客服只在IOS平台生效！"},
        IosEntry{"UserLogined", &CallIOS::UserLogined, "UserLogined", "此登录完成只在IOS平台生效！"},
        IosEntry{"Notification", &CallIOS::RequestNotification, "RequestNotification", "此通知请求只在IOS平台生效！"},
        IosEntry{"ShowAd", &CallIOS::ShowAd, "ShowAd", "此播放广告请求只在IOS平台生效！"},
        IosEntry{"InitAdMob", [] { CallIOS::InitAdMob("aid"); }, "InitAdMob", "此初始化广告方法只在IOS平台生效！"},
        IosEntry{"ApplogStart", &CallIOS::ApplogStart, "ApplogStart", "此开始Applog只在IOS平台生效！"},
        IosEntry{"ApplogUser", [] { CallIOS::ApplogSetUserUniqueID("u"); }, "ApplogSetUserUniqueID",
                 "此设置用户ID只在IOS平台生效！"},
        IosEntry{"ApplogRegister", [] { CallIOS::ApplogSendRegister("r"); }, "ApplogSendRegister",
                 "此发送注册只在IOS平台生效！"},
        IosEntry{"ApplogEvent", [] { CallIOS::ApplogSendEvent("e", "p"); }, "ApplogSendEvent",
                 "此记录事件只在IOS平台生效！"},
        IosEntry{"Dialog", [] { CallIOS::ShowSelectTitleDialog("unlogin", "T", "M", "B1", "B2"); },
                 "ShowSelectTitleDialog",
                 "弹窗系统弹窗，popupType:unlogin    title:T    msg:M    button1:B1    button2:B2"},
        IosEntry{"GoogleLogin", &CallIOS::GoogleLogin, "GoogleLogin", ""},
        IosEntry{"GoogleLoginOut", &CallIOS::GoogleLoginOut, "GoogleLoginOut", ""},
        IosEntry{"FacebookLogin", &CallIOS::FacebookLogin, "FacebookLogin", ""},
        IosEntry{"FacebookLoginOut", &CallIOS::FacebookLoginOut, "FacebookLoginOut", ""}),
    EntryName);

// Off iOS the id is a constant that needs no plug-in. On iOS the test asks only that the constant
// is not returned, leaving the actual value open.
TEST_F(NativeFixture, KeychainIdIsFixedOffIos) {
    EXPECT_EQ(CallIOS::getDeviceIDInKeychain(), "testuser_100000");
    t.engine().App().platform = RuntimePlatform::IPhonePlayer;
    EXPECT_NE(CallIOS::getDeviceIDInKeychain(), "testuser_100000");
}

class AdModTest : public NativeFixture {
protected:
    AdModManager* ads = Add<AdModManager>("AdModManager", Entry());
};

// The fixture's responder has no rules, so ShowAd alone brings no answer and the calls come only
// from the answers sent by hand. Texts go on for AdClicked and ShowAdFail, whereas
// HandleUserEarnedReward drops its text. The order of `calls` is the order of delivery.
TEST_F(AdModTest, ShowAsksThePluginAndItsEventsGoOnUnderTheirNames) {
    ads->ShowAd();
    EXPECT_EQ(log.Count(LogLevel::Info, "调用显示视频SDK"), 1);
    EXPECT_EQ(Journaled("ShowAd"), (std::vector<std::string>{"[]"}));
    Answer("AdModManager", "ShowAdSuccess", "");
    Answer("AdModManager", "AdClicked", "banner-7");
    Answer("AdModManager", "HandleUserEarnedReward", "ignored");
    Answer("AdModManager", "HandleRewardedAdClosed", "");
    Answer("AdModManager", "ShowAdFail", "no_fill");
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowAdSuccess()", "AdClicked('banner-7')", "HandleUserEarnedReward()",
                                               "HandleRewardedAdClosed()", "ShowAdFail('no_fill')"}));
}

class ResponderTest : public NativeFixture {
protected:
    // Replaces the rules of the running simulation, so it has to come before the request that they
    // should answer.
    void Respond(const char* document) { native->Responder() = NativeResponder::FromDocument(Json::Parse(document)); }
};

// The answer listed first has the longer delay. After 0.3 seconds only the one due at 0.2 has
// arrived, and after 0.6 the one due at 0.5 has followed, so the delay decides the order and not
// the place in the rule.
TEST_F(ResponderTest, AnswersAfterTheRuleDelayOnTheMainThread) {
    Add<AdModManager>("AdModManager", Entry());
    Respond(R"({"rules":[{"on":"ShowAd","answers":[
        {"to":"AdModManager.ShowAdSuccess","after":0.5},
        {"to":"AdModManager.AdClicked","text":"v","after":0.2}]}]})");
    AdModManager::Instance()->ShowAd();
    t.RunFor(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"AdClicked('v')"}));
    t.RunFor(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"AdClicked('v')", "ShowAdSuccess()"}));
}

// The first request uses up the "once" rule. The second skips it, skips the rule for the iOS
// plug-in because the call comes from Android, and takes the third. Only the first matching rule
// answers a request; otherwise the first one would have brought a ShowAdSuccess too.
TEST_F(ResponderTest, OnceRuleIsSpentAndTheNextMatchingRuleAnswers) {
    Add<AdModManager>("AdModManager", Entry());
    Respond(R"({"rules":[
        {"on":"ShowAd","once":true,"answers":[{"to":"AdModManager.ShowAdFail","text":"first"}]},
        {"on":"ShowAd","plugin":"ios","answers":[{"to":"AdModManager.ShowAdFail","text":"ios only"}]},
        {"on":"ShowAd","answers":[{"to":"AdModManager.ShowAdSuccess"}]}]})");
    AdModManager::Instance()->ShowAd();
    AdModManager::Instance()->ShowAd();
    // Answers without "after" are due at once but still wait for a frame, so one frame delivers
    // both, in request order.
    t.engine().RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowAdFail('first')", "ShowAdSuccess()"}));
}

TEST_F(ResponderTest, JournalFileHoldsOneJsonLinePerCall) {
    const auto file = t.dir().Path() / "journal.jsonl";
    {
        // A simulation of its own, because the fixture's was made without a journal file. The
        // block destroys it before the file is read.
        NativeSimulation simulation(t.engine(), NativeResponder(), file);
        simulation.Call("SendPurchase", {std::string("coins"), std::int32_t{6}});
        simulation.Call("RegToWx", {std::string("wx"), SecretText{"s3cr3t-value"}});
    }
    std::ifstream in(file);
    std::string first, second, rest;
    std::getline(in, first);
    std::getline(in, second);
    // A third line must not exist, so two calls give exactly two lines.
    EXPECT_FALSE(std::getline(in, rest));
    const JsonValue purchase = Json::Parse(first);
    EXPECT_EQ(purchase.at("plugin").as_string(), "android");
    EXPECT_EQ(purchase.at("method").as_string(), "SendPurchase");
    EXPECT_TRUE(purchase.at("time").is_double());
    EXPECT_EQ(Json::Serialize(purchase.at("args")),
              R"([{"type":"string","value":"coins"},{"type":"int","value":6}])");
    // The raw line is searched, so the secret would be found in whatever field it appeared. The
    // journal keeps only its length, here 12.
    EXPECT_EQ(second.find("s3cr3t"), std::string::npos) << second;
    EXPECT_EQ(Json::Serialize(Json::Parse(second).at("args")),
              R"([{"type":"string","value":"wx"},{"type":"secret","length":12}])");
}

TEST(NativeJournalTest, EachRunStartsAFreshFileAndMemoryKeepsTheLatestEntries) {
    TempDir dir;
    const auto file = dir.Path() / "journal.jsonl";
    // The temporary stream is closed at the end of this statement, so the old line is on disk
    // before the journal opens the file.
    std::ofstream(file) << "{\"line\":\"of an earlier run\"}\n";
    NativeJournal journal(file);
    // Five entries more than memory keeps, so Call0 to Call4 are pushed out and Call5 becomes the
    // oldest one.
    for (std::size_t i = 0; i < NativeJournal::MaxKeptEntries + 5; ++i) {
        journal.Record(0, "android", "Call" + std::to_string(i), {});
    }
    EXPECT_EQ(journal.Entries().size(), NativeJournal::MaxKeptEntries);
    EXPECT_EQ(journal.Entries().front().method, "Call5");
    std::ifstream in(file);
    std::string first;
    // The journal is still open here, so a record must reach the file without waiting for the
    // destructor. Finding Call0 first shows two things: the line of the earlier run is gone, and
    // the limit in memory does not shorten the file.
    std::getline(in, first);
    EXPECT_EQ(Json::Parse(first).at("method").as_string(), "Call0");
}

// Ties this test to the contents of the shipped answers file, whose path is set at build time.
// Changing the login texts there, or delaying that answer beyond 0.6 seconds, means changing this
// test too.
TEST_F(ResponderTest, TheShippedDevelopmentAnswersLoadAndAnswerALogin) {
    Add<APIManager>("APIManager", Entry(), "wx0123456789abcdef", "0123456789abcdef0123456789abcdef");
    native->Responder() = NativeResponder::FromFile(BRINDLE_NATIVE_RESPONDER);
    APIManager::WechatLogin();
    t.RunFor(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"ReceiveOpenId(1,'dev-openid-0001','dev-access-token')"}));
}

// `error` is the complete message, unlike the replies of the console's bad lines, where only the
// start is compared.
struct BadResponder {
    const char* name;
    const char* document;
    const char* error;
};

void PrintTo(const BadResponder& c, std::ostream* out) { *out << c.name; }

// No engine is needed, because reading a document is a static function that depends on nothing
// else.
class BadResponderTest : public ::testing::TestWithParam<BadResponder> {};

TEST_P(BadResponderTest, IsRefusedWithTheReason) {
    try {
        NativeResponder::FromDocument(Json::Parse(GetParam().document));
        // Reached only when the document was accepted without an exception. An exception of
        // another type, such as one from parsing, is not caught below and fails the test by
        // itself.
        FAIL() << "accepted";
    } catch (const NativeResponderError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

// Rules and answers are counted from 1 in the messages, so the first answer of the first rule is
// "rule 1 answer 1". The texts for a bad "to", "after" or "text" are the same ones the console
// sends, with this position in front instead of "error".
INSTANTIATE_TEST_SUITE_P(
    Documents, BadResponderTest,
    ::testing::Values(BadResponder{"NotAnObject", "[]", "the document must be an object"},
                      BadResponder{"RulesNotArray", R"({"rules":{}})", "\"rules\" must be an array"},
                      BadResponder{"RuleWithoutOn", R"({"rules":[{"answers":[]}]})", "rule 1: \"on\" is missing"},
                      BadResponder{"RuleWithoutAnswers", R"({"rules":[{"on":"X"}]})",
                                   "rule 1: \"answers\" must be an array"},
                      BadResponder{"TargetWithoutMethod", R"({"rules":[{"on":"X","answers":[{"to":"APIManager"}]}]})",
                                   "rule 1 answer 1: \"to\" must be Object.Method"},
                      BadResponder{"NegativeDelay",
                                   R"({"rules":[{"on":"X","answers":[{"to":"A.B","after":-1}]}]})",
                                   "rule 1 answer 1: \"after\" must be a number of seconds, 0 or more"},
                      BadResponder{"TextNotString", R"({"rules":[{"on":"X","answers":[{"to":"A.B","text":5}]}]})",
                                   "rule 1 answer 1: \"text\" must be a string"}),
    [](const ::testing::TestParamInfo<BadResponder>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brindle::test
