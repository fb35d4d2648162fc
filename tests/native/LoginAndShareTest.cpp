// WeChat and Apple logins, sharing and the native dialog: answers delivered by
// the simulated plug-in to the named scene objects, logged, split and passed on.

#include <gtest/gtest.h>

#include "NativeFixture.h"
#include "native/APIManager.h"
#include "native/AppleIDLoginManager.h"
#include "native/CommonManager.h"
#include "native/ShareManager.h"

namespace brindle::test {
namespace {

// Covers both directions between the managers and the plug-ins. For answers, a table gives the
// object, method and text to deliver, and NativeAnswerTest compares the resulting script calls and
// one log line with the row. For requests, the LoginRequestTest cases call the managers and read
// what reached the simulation's journal, some of them switching the engine's platform midway to
// see which plug-in is chosen.
struct AnswerCase {
    const char* name;
    const char* object;
    const char* method;
    std::string text;
    std::vector<std::string> calls;
    // A line the answer must log at this level ("" for none).
    LogLevel level;
    std::string line;
};

// Printing just the name keeps the 200000-character texts of some rows out of the test output.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new row must follow that.
std::string CaseName(const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; }

class NativeAnswerTest : public NativeFixture, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // An answer finds its receiver by node name, so the names here must match the `object` of the
    // rows. CommonManager gets no script entry, so its answers can show only in the log.
    NativeAnswerTest() {
        Add<APIManager>("APIManager", Entry(), "wx0123456789abcdef", "0123456789abcdef0123456789abcdef");
        Add<AppleIDLoginManager>("AppleIDLoginManager", Entry());
        Add<ShareManager>("ShareManager", Entry());
        Add<CommonManager>("CommonManager");
    }
};

// Must stay above kAnswers: objects in one source file are initialised in the order they are
// defined, and the table copies this text.
const std::string kLong(200000, 'x');

// WeChat answers split at the full ",|split|," mark. "A|B" therefore stays one field, and so does
// an empty text, which counts as length 1 and not 0. Two empty fields are still passed on, and a
// third is ignored. Apple and Facebook answers split at "|": "0|U|T||signed in" has five fields,
// the fourth empty, with the message last, while "0|U|T|" has four and is dropped. An Apple result
// other than 0 is logged but not passed on. For the WeChat check only "1" counts as installed, yet
// the script receives the raw text each time.
const AnswerCase kAnswers[] = {
    {"WechatBothFields", "APIManager", "ReceiveWechatOpenId", "A,|split|,B", {"ReceiveOpenId(1,'A','B')"},
     LogLevel::Info, "APIManager ReceiveWechatOpenId, openInfo:A,|split|,B"},
    {"WechatWithoutSplitMark", "APIManager", "ReceiveWechatOpenId", "A|B", {}, LogLevel::Error,
     "APIManager ReceiveWechatOpenId, arr.Length < 2, arr.Length:1"},
    {"WechatEmpty", "APIManager", "ReceiveWechatOpenId", "", {}, LogLevel::Error,
     "APIManager ReceiveWechatOpenId, arr.Length < 2, arr.Length:1"},
    {"WechatThreeFieldsUsesTwo", "APIManager", "ReceiveWechatOpenId", "A,|split|,B,|split|,C",
     {"ReceiveOpenId(1,'A','B')"}, LogLevel::Info, "APIManager ReceiveWechatOpenId, openInfo:A,|split|,B,|split|,C"},
    {"WechatEmptyFields", "APIManager", "ReceiveWechatOpenId", ",|split|,", {"ReceiveOpenId(1,'','')"},
     LogLevel::Info, "APIManager ReceiveWechatOpenId, openInfo:,|split|,"},
    {"WechatVeryLong", "APIManager", "ReceiveWechatOpenId", kLong + ",|split|,t", {"ReceiveOpenId(1,'" + kLong + "','t')"},
     LogLevel::Info, "APIManager ReceiveWechatOpenId, openInfo:" + kLong + ",|split|,t"},
    {"WechatFailure", "APIManager", "GetWechatOpenIdFail", "user cancelled", {"GetWechatOpenIdFail('user cancelled')"},
     LogLevel::Info, "APIManager GetWechatOpenIdFail, args:user cancelled"},
    {"WechatNotInstalled", "APIManager", "ReceiveIsWXAppInstalled", "0", {"ReceiveIsWXAppInstalled('0')"},
     LogLevel::Info, "APIManager ReceiveIsWXAppInstalled, value:0, isWXAppInstalled:False"},
    {"WechatInstalled", "APIManager", "ReceiveIsWXAppInstalled", "1", {"ReceiveIsWXAppInstalled('1')"},
     LogLevel::Info, "APIManager ReceiveIsWXAppInstalled, value:1, isWXAppInstalled:True"},
    {"WechatInstalledGarbage", "APIManager", "ReceiveIsWXAppInstalled", "{1}", {"ReceiveIsWXAppInstalled('{1}')"},
     LogLevel::Info, "APIManager ReceiveIsWXAppInstalled, value:{1}, isWXAppInstalled:False"},
    {"AppleSuccess", "AppleIDLoginManager", "AppleLoginResult", "0|U|T||signed in", {"ReceiveOpenId(2,'U','T')"},
     LogLevel::Info, "AppleLoginResult, ret:0, id:U, msg:signed in"},
    {"AppleFailureOnlyLogged", "AppleIDLoginManager", "AppleLoginResult", "1|U|T||cancelled", {}, LogLevel::Info,
     "AppleLoginResult, ret:1, id:U, msg:cancelled"},
    {"AppleTooFewFields", "AppleIDLoginManager", "AppleLoginResult", "0|U|T|", {}, LogLevel::Warning,
     "AppleLoginResult dropped, fields:4"},
    {"AppleGarbage", "AppleIDLoginManager", "AppleLoginResult", "\x01\xff garbage", {}, LogLevel::Warning,
     "AppleLoginResult dropped, fields:1"},
    {"FacebookShareResult", "ShareManager", "FacebookShareResult", "0|shared|extra", {"FacebookShareResult('0')"},
     LogLevel::Info, "FacebookShareResult, ret:0, msg:shared"},
    {"FacebookShareResultOneField", "ShareManager", "FacebookShareResult", "0", {}, LogLevel::Warning,
     "FacebookShareResult dropped, fields:1"},
    {"ShareReceive", "ShareManager", "OnShareReceive", "ok", {"OnShareReceive('ok')"}, LogLevel::Info,
     "OnShareReceive  ret = ok"},
    {"DialogAnswer", "CommonManager", "OnSelectTitleDialogCallBack", "unlogin,1", {}, LogLevel::Info,
     "OnSelectTitleDialogCallBack:unlogin,1"},
    {"NativeDebugLog", "CommonManager", "DebugLog", "from java", {}, LogLevel::Info, "from java"},
    {"NativeLog", "CommonManager", "Log", "plain", {}, LogLevel::Info, "plain"},
    {"UnknownMethod", "APIManager", "NoSuchAnswer", "x", {}, LogLevel::Warning,
     "SendMessage NoSuchAnswer has no receiver on APIManager"},
};

TEST_P(NativeAnswerTest, IsLoggedAndPassedOn) {
    const AnswerCase& c = GetParam();
    Answer(c.object, c.method, c.text);
    // The whole list is compared, so a row with no expected calls also proves that nothing was
    // passed on.
    EXPECT_EQ(calls, c.calls);
    // Exactly one match is required, so a line logged twice fails as well. For an unknown method
    // the line comes from the message delivery, not from a manager.
    EXPECT_EQ(log.Count(c.level, c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, NativeAnswerTest, ::testing::ValuesIn(kAnswers), CaseName);

class LoginRequestTest : public NativeFixture {};

TEST_F(LoginRequestTest, StartRegistersWechatWithTheSecretKeptOutOfTheJournal) {
    Add<APIManager>("APIManager", Entry(), "wx0123456789abcdef", "fedcba9876543210fedcba9876543210");
    // Registration happens when the component starts, which takes a frame; before it the journal
    // would have no RegToWx entry.
    t.engine().RunFrames(1);
    EXPECT_EQ(Journaled("RegToWx"),
              (std::vector<std::string>{R"([{"type":"string","value":"wx0123456789abcdef"},{"type":"secret","length":32}])"}));
    // Searching for the first eight characters also catches a secret that was logged cut short.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("fedcba98"), std::string::npos) << line.text;
}

// Three logins leave two journal entries: the first goes to the Android activity and the second to
// the iOS plug-in, while on Linux the request reaches neither. The platform is read at each call,
// so switching it between calls is enough. The journal keeps the order of the calls, which the
// comparison relies on.
TEST_F(LoginRequestTest, RequestsGoToTheActivityOnAndroidAndToTheIosPluginOnIos) {
    Add<APIManager>("APIManager", Entry(), "wx0123456789abcdef", "fedcba9876543210fedcba9876543210");
    APIManager::WechatLogin();
    APIManager::RequestIsWXAppInstalled();
    t.engine().App().platform = RuntimePlatform::IPhonePlayer;
    APIManager::WechatLogin();
    t.engine().App().platform = RuntimePlatform::LinuxPlayer;
    APIManager::WechatLogin();
    std::vector<std::string> plugins;
    for (const auto& entry : native->Journal().Of("WechatLogin")) plugins.push_back(entry.plugin);
    EXPECT_EQ(plugins, (std::vector<std::string>{"android", "ios"}));
    EXPECT_EQ(Journaled("RequestIsWXAppInstalled"), (std::vector<std::string>{"[]"}));
}

TEST_F(LoginRequestTest, AppleLoginDoesNothingOnAndroid) {
    auto* apple = Add<AppleIDLoginManager>("AppleIDLoginManager", Entry());
    apple->AppleLogin();
    // The whole journal can be expected empty because no APIManager is added here, whose start
    // would record a registration.
    EXPECT_TRUE(native->Journal().Entries().empty());
    t.engine().App().platform = RuntimePlatform::IPhonePlayer;
    apple->AppleLogin();
    EXPECT_EQ(Journaled("SignInWithApple").size(), 1u);
}

// Only backslashes in the photo path are changed: the drive letter and the space in "a b.jpg" stay
// as they are. The link goes through untouched.
TEST_F(LoginRequestTest, SharedPhotoPathReachesThePluginWithForwardSlashesOnly) {
    auto* share = Add<ShareManager>("ShareManager", Entry());
    share->FacebookSharePhoto(R"(C:\Users\ann\shots\a b.jpg)");
    share->FacebookShareLink("https://example.org/x?a=1");
    EXPECT_EQ(Journaled("FacebookSharePhoto"),
              (std::vector<std::string>{R"([{"type":"string","value":"C:/Users/ann/shots/a b.jpg"}])"}));
    EXPECT_EQ(Journaled("FacebookShareLink"),
              (std::vector<std::string>{R"([{"type":"string","value":"https://example.org/x?a=1"}])"}));
}

}  // namespace
}  // namespace brindle::test
