// The native services from script code in the host: a WeChat login answered
// by the simulated plug-in, a rewarded video loaded and shown through the
// simulated SDK, analytics and identifiers, each step read from the log.

#include <gtest/gtest.h>

#include "HostScene.h"
#include "native/APIManager.h"
#include "native/AppleIDLoginManager.h"
#include "native/ApplogManager.h"
#include "native/CallAndroid.h"
#include "native/DeviceIdentifierManager.h"
#include "native/RewardAdManager.h"
#include "native/ShareManager.h"
#include "platform/native/NativeSimulation.h"
#include "platform/native/SimulatedAdSdk.h"

namespace brindle::test {
namespace {

// Runs the native services end to end against simulated counterparts. NativeScene puts the
// simulation, the simulated ad SDK and the managers on a HostScene's engine, and it is built
// before the scene starts. A test then calls a script method, which makes the managers call the
// native side, where the journal records the call. Answers come from the responder's rules after a
// delay or from Answer directly, pass through a manager to the script's main class, and end as log
// lines starting with "native: ". The tests compare those lines and the journal with exact lists,
// so an extra or reordered step fails.
constexpr const char* kServices = "HotFix_Project.NativeServices";

constexpr const char* kResponder = R"({"rules":[
  {"on":"WechatLogin","answers":[{"to":"APIManager.ReceiveWechatOpenId","text":"A,|split|,B","after":0.5}]},
  {"on":"LoadRewardVideo","answers":[{"to":"AdSdk.Loaded","after":0.2}]},
  {"on":"FacebookSharePhoto","answers":[{"to":"ShareManager.FacebookShareResult","text":"0|shared","after":0.2}]},
  {"on":"FacebookShareLink","answers":[{"to":"ShareManager.FacebookShareResult","text":"3|cancelled","after":0.4}]},
  {"on":"ShowRewardVideo","answers":[
    {"to":"AdSdk.Shown"},
    {"to":"AdSdk.Clicked","after":0.3},
    {"to":"AdSdk.Completed","after":0.6},
    {"to":"AdSdk.Rewarded","after":0.7,
     "text":"{\"verify\":true,\"rewardType\":1,\"info\":{\"transId\":\"T-9\",\"ecpm\":\"12.5\"}}"},
    {"to":"AdSdk.Closed","after":0.8}]}]})";

// The native side of the scene as the shell builds it, with the script host as the entry.
class NativeScene {
public:
    // Must run before the scene starts, so that the managers exist when the script first looks for
    // them. The HostScene has to outlive this object and the managers, because both the engine
    // reference and the entry callback point into it.
    explicit NativeScene(HostScene& scene) : engine_(scene.test.engine()) {
        engine_.App().platform = RuntimePlatform::Android;
        // The engine takes ownership through the unique_ptr, and the cast only recovers the
        // concrete type for the tests.
        native = static_cast<NativeSimulation*>(engine_.AddService(
            std::make_unique<NativeSimulation>(engine_, NativeResponder::FromDocument(Json::Parse(kResponder)))));
        // The SDK is built on the simulation, so this service has to come second.
        auto* sdk = static_cast<SimulatedAdSdk*>(engine_.AddService(std::make_unique<SimulatedAdSdk>(*native)));
        // Managers report to the script through this callback, which turns a method name and
        // arguments into a call on the script's main class. It holds the scene by reference.
        MainEntry entry = [&scene](const std::string& method, const std::vector<ScriptValue>& args) {
            scene.host.CallMethod(HotFixScriptManager::MainClass, method, args);
        };
        AdSettings ads;
        // The trailing space belongs to the tag: it separates the tag from the message in "Ads
        // OnError: 7 no fill".
        ads.logTag = "Ads ";
        ads.checkInfix = "abc";
        ads.checkSuffix = "de";
        Add<RewardAdManager>("RewardAdManager", sdk, ads);
        // The node names are the same ones that answers are addressed to, such as APIManager in
        // "APIManager.ReceiveWechatOpenId". Keep the two in step when renaming.
        Add<APIManager>("APIManager", entry, "wx0123456789abcdef", "0123456789abcdef0123456789abcdef");
        Add<AppleIDLoginManager>("AppleIDLoginManager", entry);
        Add<DeviceIdentifierManager>("DeviceIdentifierManager", entry);
        Add<ShareManager>("ShareManager", entry);
        Add<ApplogManager>("ApplogManager");
        Add<CallAndroid>("CallAndroid");
    }

    // Gives the method names in journal order with repeats kept, so a call made twice shows up in
    // a comparison.
    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const auto& entry : native->Journal().Entries()) methods.push_back(entry.method);
        return methods;
    }

    // The arguments of every journalled call of a method, each call as its JSON text.
    std::vector<std::string> Args(const char* method) const {
        // A call without arguments yields "[]", while a method that was not called yields an empty
        // vector. The tests rely on that difference.
        std::vector<std::string> all;
        for (const auto& entry : native->Journal().Of(method)) all.push_back(Json::Serialize(entry.args));
        return all;
    }

    // Not owned here; the engine keeps the service. It is public so that tests can send answers by
    // hand and read the journal.
    NativeSimulation* native = nullptr;

private:
    // Puts a component of type T on a node of its own. Named arguments are forwarded as references
    // and not moved from, which lets the same entry serve four managers in turn.
    template <typename T, typename... Args>
    void Add(const char* name, Args&&... args) {
        engine_.CreateNode(name)->AddComponent<T>(std::forward<Args>(args)...);
    }

    Engine& engine_;
};

// Keeps only what the script itself logged, in order, leaving out the lines of the shell's
// managers.
std::vector<std::string> ScriptSaw(const HostScene& scene) {
    std::vector<std::string> lines;
    for (const auto& line : scene.log.StartingWith("native: ")) lines.push_back(line.text);
    return lines;
}

// Calls a NativeServices method and lets the answers that follow it arrive.
void CallAndWait(HostScene& scene, const char* method, double seconds) {
    // The call returns before the delayed answers are due; running the engine for the given time
    // is what delivers them.
    scene.host.CallMethod(kServices, method);
    scene.test.RunFor(seconds);
}

TEST(NativeServicesScriptTest, WechatLoginThenARewardedVideoReachTheScriptInOrderWithEveryCallJournalled) {
    RunIsolated([] {
        HostScene scene;
        NativeScene native(scene);
        scene.Start();
        CallAndWait(scene, "Login", 1.0);
        CallAndWait(scene, "ShowRewardVideo", 1.0);
        // The script sees "A,|split|,B" as the two values A and B, and the reward's nested JSON as
        // T-9 and 12.5. The Closed answer adds no line of its own to this list.
        EXPECT_EQ(ScriptSaw(scene), (std::vector<std::string>{
                                        "native: ReceiveOpenId 1 A B",
                                        "native: fields u-7 198.51.100.4 loaded False",
                                        "native: ActionOnSDKInit True",
                                        "native: RewardVideoLoadFinished True loaded True",
                                        "native: before show loaded True",
                                        "native: ActionOnAdShow ''",
                                        "native: ActionOnAdClick ''",
                                        "native: ActionOnComplete True",
                                        "native: ActionOnRewarded T-9 12.5 True True",
                                    }));
        // The whole journal is compared, so a second Init or a repeated load would fail here even
        // if the script's log looked right.
        EXPECT_EQ(native.Methods(),
                  (std::vector<std::string>{"RegToWx", "WechatLogin", "Init", "Settings$Secure.getString",
                                            "LoadRewardVideo", "ShowRewardVideo", "Release"}));
        // A journalled argument is an object with a type and a value. The load request is the
        // value of the first one, and it must carry the user and address that the script logged in
        // its fields line.
        const auto loads = native.native->Journal().Of("LoadRewardVideo");
        const JsonObject& request = loads.at(0).args.at(0).at("value").as_object();
        EXPECT_EQ(request.at("placementId").as_string(), "placement-a");
        EXPECT_EQ(request.at("userId").as_string(), "u-7");
        EXPECT_EQ(request.at("mediaExtra").at("text5").as_string(), "198.51.100.4");
        EXPECT_EQ(scene.Errors(), 0);
    });
}

// The SDK refuses the first load (before the responder's answer, which then
// finds no load and is dropped); the second load arrives.
TEST(NativeServicesScriptTest, TheEndOfEveryRewardVideoLoadReachesTheScriptFailedOrNot) {
    RunIsolated([] {
        HostScene scene;
        NativeScene native(scene);
        scene.Start();
        scene.host.CallMethod(kServices, "LoadAndWatch");
        // Arrives at once, while the responder's Loaded answer for the same load is still 0.2
        // away. Running 0.5 afterwards lets that late answer come in and shows that it adds no
        // second line.
        native.native->Answer("AdSdk", "LoadFailed", "7|no fill");
        scene.test.RunFor(0.5);
        CallAndWait(scene, "LoadAgain", 0.5);
        EXPECT_EQ(ScriptSaw(scene), (std::vector<std::string>{"native: load finished False loaded False",
                                                              "native: load finished True loaded True"}));
        // The SDK's "7|no fill" is split at the bar into code and message before it is logged.
        EXPECT_EQ(scene.ErrorWith("OnError"), "Ads OnError: 7 no fill");
        EXPECT_EQ(scene.Errors(), 1);
    });
}

TEST(NativeServicesScriptTest, AnalyticsIdentifiersAndTheIosVersionFromScriptCode) {
    RunIsolated([] {
        HostScene scene;
        NativeScene native(scene);
        // Only the version text changes; the platform stays Android from NativeScene. That is why
        // the version reads as 160401 (16 * 10000 + 4 * 100 + 1) while no Apple sign-in reaches
        // the native side.
        scene.test.engine().App().operatingSystem = "iOS 16.4.1";
        scene.Start();
        scene.host.CallMethod(kServices, "RecordAndIdentify");
        auto args = [&native](const char* method) { return native.Args(method); };
        EXPECT_EQ(args("ApplogStart"), std::vector<std::string>{"[]"});
        EXPECT_EQ(args("SetUserUniqueID"), std::vector<std::string>{R"([{"type":"string","value":"u-7"}])"});
        EXPECT_EQ(args("SendRegister"), std::vector<std::string>{R"([{"type":"string","value":"wechat"}])"});
        // The event's parameters travel as one string holding JSON text, hence the escaped quotes
        // inside the serialized argument.
        EXPECT_EQ(args("SendEvent"),
                  std::vector<std::string>{R"([{"type":"string","value":"level_end"},{"type":"string","value":"{\"level\":3}"}])"});
        EXPECT_EQ(args("SendPurchase"),
                  std::vector<std::string>{R"([{"type":"string","value":"coins"},{"type":"int","value":6}])"});
        EXPECT_EQ(args("InitDeviceIdentifier"), std::vector<std::string>{"[]"});
        EXPECT_EQ(args("RequestOAID"), std::vector<std::string>{R"([{"type":"bool","value":true}])"});
        EXPECT_EQ(args("RequestIsWXAppInstalled"), std::vector<std::string>{"[]"});
        EXPECT_TRUE(args("SignInWithApple").empty()) << "Sign in with Apple is iOS only";
        EXPECT_EQ(scene.Count("ApplogManager.SendPurchase(coins, 6)"), 1);
        EXPECT_EQ(scene.Count("native: ios version 160401"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(NativeServicesScriptTest, AnswersReachTheScriptWholeAndMalformedOnesNotAtAll) {
    RunIsolated([] {
        HostScene scene;
        NativeScene native(scene);
        scene.Start();
        const std::string longOaid(100000, 'o');
        // Five answers go in and three lines come out. The malformed ones stand between good ones,
        // which also shows that a rejected answer does not stop those after it.
        native.native->Answer("DeviceIdentifierManager", "ReceiveDeviceIdentifier", longOaid + ",|split|,imei");
        native.native->Answer("APIManager", "ReceiveWechatOpenId", "no split mark");
        native.native->Answer("AppleIDLoginManager", "AppleLoginResult", "0|U|T||ok");
        // Two parts are too few for a login result, whereas the five parts above are accepted even
        // with the fourth empty.
        native.native->Answer("AppleIDLoginManager", "AppleLoginResult", "0|U");
        native.native->Answer("APIManager", "ReceiveIsWXAppInstalled", "0");
        scene.RunFrames(1);
        EXPECT_EQ(ScriptSaw(scene), (std::vector<std::string>{"native: ReceiveDeviceIdentifier " + longOaid + " imei",
                                                              "native: ReceiveOpenId 2 U T",
                                                              "native: ReceiveIsWXAppInstalled 0"}));
        // Without the split mark the text stays one piece, so the manager reports a length of 1
        // and does not call the script.
        EXPECT_EQ(scene.ErrorWith("arr.Length"), "APIManager ReceiveWechatOpenId, arr.Length < 2, arr.Length:1");
    });
}

TEST(NativeServicesScriptTest, SharesFromScriptCodeReachThePluginAndTheirAnswersTheEntryClass) {
    RunIsolated([] {
        HostScene scene;
        NativeScene native(scene);
        scene.Start();
        // The answers are due after 0.2 and 0.4, so 0.6 covers both and the photo's result comes
        // first.
        CallAndWait(scene, "Share", 0.6);
        auto args = [&native](const char* method) { return native.Args(method); };
        EXPECT_EQ(args("FacebookSharePhoto"), std::vector<std::string>{R"([{"type":"string","value":"C:/shots/level 3.jpg"}])"});
        EXPECT_EQ(args("FacebookShareLink"),
                  std::vector<std::string>{R"([{"type":"string","value":"https://example.org/level/3?from=share"}])"});
        // The script gets only the number before the bar, as in 3 from "3|cancelled"; the message
        // appears in the shell's own log line.
        EXPECT_EQ(ScriptSaw(scene),
                  (std::vector<std::string>{"native: FacebookShareResult 0", "native: FacebookShareResult 3"}));
        EXPECT_EQ(scene.Count("FacebookShareResult, ret:3, msg:cancelled"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

TEST(NativeServicesScriptTest, WithoutTheManagersScriptCallsDoNothing) {
    RunIsolated([] {
        // No NativeScene is built here, so the script's calls find neither managers nor a
        // simulation and must still return without logging an error.
        HostScene scene;
        scene.Start();
        scene.host.CallMethod(kServices, "WithoutManagers");
        EXPECT_EQ(scene.Count("native: instances True True True True True"), 1);
        EXPECT_EQ(scene.Count("native: ios version 0"), 1);
        EXPECT_EQ(scene.Errors(), 0);
    });
}

}  // namespace
}  // namespace brindle::test
