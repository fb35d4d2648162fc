// Device identifiers, push tokens and the iOS version and Android ID readers.

#include <gtest/gtest.h>

#include "NativeFixture.h"
#include "native/DeviceIdentifierManager.h"
#include "native/RemoteNotificationManager.h"
#include "native/UtilsCommon.h"
#include "net/ConnManager.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle::test {
namespace {

// Feeds the managers answers by object and method name, then compares the values they keep, the
// script calls in `calls` and the requests in the simulation's journal. Token reports are read
// from ConnManager's queue, which does not drain because nothing accepts its connection. The
// version reader takes its input from the engine's operatingSystem text. The Android ID reader
// goes through the current activity, which the last test first leaves out and then replaces with
// one that throws.
class DeviceIdentifierTest : public NativeFixture {
protected:
    // Member initialisers run after the base constructor, so the engine and the simulation exist
    // when the manager is added.
    DeviceIdentifierManager* ids = Add<DeviceIdentifierManager>("DeviceIdentifierManager", Entry());
};

TEST_F(DeviceIdentifierTest, InitTwicePreparesTheServiceOnce) {
    ids->Init();
    ids->Init();
    EXPECT_TRUE(ids->IsInit);
    // The journal holds one text per call, so a single "[]" means one call without arguments; a
    // second call would add another.
    EXPECT_EQ(Journaled("InitDeviceIdentifier"), (std::vector<std::string>{"[]"}));
}

TEST_F(DeviceIdentifierTest, RequestPassesTheImeiWishAsABool) {
    ids->RequestOAID(true);
    EXPECT_EQ(Journaled("RequestOAID"), (std::vector<std::string>{R"([{"type":"bool","value":true}])"}));
}

// The separator is the whole mark with its commas, so neither value keeps a comma. The log line
// shows the text as it came, before splitting.
TEST_F(DeviceIdentifierTest, AnswerKeepsBothValuesAndPassesThemOn) {
    Answer("DeviceIdentifierManager", "ReceiveDeviceIdentifier", "oaid-1,|split|,imei-1");
    EXPECT_EQ(ids->OAIDValue, "oaid-1");
    EXPECT_EQ(ids->IMEIValue, "imei-1");
    EXPECT_EQ(calls, (std::vector<std::string>{"ReceiveDeviceIdentifier('oaid-1','imei-1')"}));
    EXPECT_EQ(log.Count(LogLevel::Info, "DeviceIdentifierManager ReceiveDeviceIdentifier, info:oaid-1,|split|,imei-1"), 1);
}

// "only-oaid" splits into one field. The manager must refuse it before storing anything: the first
// answer's value stays, and the one entry in `calls` is also from the first answer.
TEST_F(DeviceIdentifierTest, AnswerWithOneFieldKeepsTheEarlierValues) {
    Answer("DeviceIdentifierManager", "ReceiveDeviceIdentifier", "oaid-1,|split|,imei-1");
    Answer("DeviceIdentifierManager", "ReceiveDeviceIdentifier", "only-oaid");
    EXPECT_EQ(ids->OAIDValue, "oaid-1");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "DeviceIdentifierManager ReceiveDeviceIdentifier, arr.Length < 2, arr.Length:1"), 1);
}

class DeviceTokenTest : public NativeFixture {
protected:
    DeviceTokenTest() {
        // A closed loopback port: the reports stay queued.
        conn = Add<ConnManager>("ConnManager", ConnLinks(), 3, "ws://127.0.0.1:9/socket");
        Add<RemoteNotificationManager>("RemoteNotificationManager");
    }

    // Only the body of each queued frame is kept, in queue order, so the tests do not depend on
    // the rest of the frame. A frame without "config" or "body" makes `at` throw and fails the
    // test.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        for (const JsonValue& entry : conn->ToBeSendMsgs()) {
            const JsonObject& frame = entry.get_object();
            reports.push_back(Json::Serialize(frame.at("config").at("body")));
        }
        return reports;
    }

    // Borrowed from the node that AddComponent put it on.
    ConnManager* conn = nullptr;
};

TEST_F(DeviceTokenTest, TheSameTokenTwiceIsReportedTwice) {
    Answer("RemoteNotificationManager", "SetAndroidDeviceToken", "tok-1");
    Answer("RemoteNotificationManager", "SetAndroidDeviceToken", "tok-1");
    const std::string report = R"({"action":"notification","data":{"platform":"android","devicetoken":"tok-1"}})";
    EXPECT_EQ(Reports(), (std::vector<std::string>{report, report}));
}

// The stored token equals the first iOS answer, so no report is queued; "fresh" differs and gives
// one. The report says "ios" although the engine still runs as Android, so the platform follows
// from the method that was called.
TEST_F(DeviceTokenTest, AnEmptyTokenIsNeverSentAndAStoredOneIsNotRepeated) {
    t.engine().Prefs().SetString("ios.devicetoken", "kept");
    Answer("RemoteNotificationManager", "SetAndroidDeviceToken", "");
    Answer("RemoteNotificationManager", "SetIOSDeviceToken", "kept");
    EXPECT_TRUE(Reports().empty());
    Answer("RemoteNotificationManager", "SetIOSDeviceToken", "fresh");
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{R"({"action":"notification","data":{"platform":"ios","devicetoken":"fresh"}})"}));
}

// The version packs three pieces as major * 10000 + minor * 100 + patch, so 16.4.1 becomes 160401.
// Zero stands for no version, and `line` tells the reasons for it apart.
struct VersionCase {
    const char* name;
    const char* operatingSystem;
    int version;
    const char* line;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class IosVersionTest : public NativeFixture, public ::testing::WithParamInterface<VersionCase> {};

// The fixture's platform stays Android throughout, so the result rests on the description text
// alone.
TEST_P(IosVersionTest, ReadsTheEngineDescription) {
    t.engine().App().operatingSystem = GetParam().operatingSystem;
    EXPECT_EQ(UtilsCommon::GetIOSVersion(), GetParam().version);
    EXPECT_EQ(log.Count(LogLevel::Info, std::string("operatingSystem:") + GetParam().operatingSystem), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, GetParam().line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, IosVersionTest,
    ::testing::Values(VersionCase{"Iphone", "iOS 16.4.1", 160401, "iOS版本：160401"},
                      VersionCase{"Ipad", "iPadOS 17.2", 170200, "iOS版本：170200"},
                      VersionCase{"BetaPiece", "iOS 16.beta", 160000, "iOS版本：160000"},
                      VersionCase{"FourPieces", "iOS 15.7.8.1", 150708, "iOS版本：150708"},
                      VersionCase{"Android", "Android OS 13 / API-33 (TQ3A.230805.001/10316531)", 0,
                                  "当前设备不是iOS设备"},
                      VersionCase{"Linux", "Linux", 0, "当前设备不是iOS设备"},
                      VersionCase{"NoVersion", "iOS", 0, "无法获取iOS版本信息"},
                      VersionCase{"Empty", "", 0, "当前设备不是iOS设备"}),
    [](const ::testing::TestParamInfo<VersionCase>& param) { return std::string(param.param.name); });

class AndroidIdTest : public NativeFixture {};

TEST_F(AndroidIdTest, SimulatedIdIsStableAcrossRunsWithTheSameDataDirectory) {
    const auto idFile = t.dir().Path() / "native-android-id";
    std::string first;
    {
        // The block ends this simulation before the next one starts, so the id can only carry over
        // through the file.
        NativeSimulation run(t.engine(), NativeResponder(), {}, idFile);
        first = run.SecureSettingsString("android_id");
    }
    NativeSimulation again(t.engine(), NativeResponder(), {}, idFile);
    EXPECT_EQ(again.SecureSettingsString("android_id"), first);
    EXPECT_EQ(first.size(), 16u);
    // The two local simulations were not added as services, so this call goes to the fixture's
    // own, and the journal checked next holds just this one request.
    EXPECT_EQ(UtilsCommon::GetAndroidID().size(), 16u);
    EXPECT_EQ(Journaled("Settings$Secure.getString"),
              (std::vector<std::string>{R"([{"type":"string","value":"android_id"}])"}));
}

// Both a service that the engine can own and the activity that the reader finds. Only
// SecureSettingsString matters here; the other overrides satisfy the interfaces and do nothing.
class FailingActivity final : public EngineService, public AndroidActivity {
public:
    void Call(const std::string&, const std::vector<NativeArg>&) override {}
    std::string SecureSettingsString(const std::string&) override {
        throw AndroidError("java.lang.SecurityException: denied");
    }
    void Pump() override {}
    bool HasActivity() const override { return false; }
};

// NativeFixture is not used because it would install a working activity. The first call finds
// none, and the second finds the one just added, which throws. Both failures end as an empty text
// and one error line, with no exception reaching the caller.
TEST(AndroidIdFailureTest, AFailingStepIsLoggedAndGivesEmptyText) {
    TestEngine t;
    LogCapture log;
    EXPECT_EQ(UtilsCommon::GetAndroidID(), "");
    EXPECT_EQ(log.Count(LogLevel::Error, "GetAndroidID Exception: java.lang.NullPointerException: no current activity"), 1);
    t.engine().AddService(std::make_unique<FailingActivity>());
    EXPECT_EQ(UtilsCommon::GetAndroidID(), "");
    EXPECT_EQ(log.Count(LogLevel::Error, "GetAndroidID Exception: java.lang.SecurityException: denied"), 1);
}

}  // namespace
}  // namespace brindle::test
