/*
 * Tests the time helpers: three duration formats, a clock that counts from 08:00 on the first
 * local day, generated ids, and the device id. Those that depend on the clock, the preferences or
 * the device set them on a test engine first.
 */
#include <gtest/gtest.h>

#include <regex>

#include "TestEngine.h"
#include "assets/UtilsTime.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {
namespace {

struct FormatCase {
    int seconds;
    const char* formatTime;
    const char* formatTime2;
    const char* formatTime3;
};

TEST(UtilsTimeTest, DurationFormats) {
    // The rows sit on the edges of the rules. FormatTime never rolls minutes into hours: 6000 / 60
    // gives "100:00". FormatTime2 drops the seconds and is empty below one minute. FormatTime3
    // uses the clock form up to and including 3600 and the wording of FormatTime2 from 3601 on.
    const FormatCase cases[] = {
        {0, "00:00", "", "00:00"},
        {9, "00:09", "", "00:09"},
        {59, "00:59", "", "00:59"},
        {65, "01:05", "1分钟", "01:05"},
        {120, "02:00", "2分钟", "02:00"},
        {599, "09:59", "9分钟", "09:59"},
        {600, "10:00", "10分钟", "10:00"},
        {3600, "60:00", "1小时", "60:00"},
        {3601, "60:01", "1小时", "1小时"},
        {3660, "61:00", "1小时1分钟", "1小时1分钟"},
        {6000, "100:00", "1小时40分钟", "1小时40分钟"},
        {7199, "119:59", "1小时59分钟", "1小时59分钟"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(UtilsTime::FormatTime(c.seconds), c.formatTime);
        EXPECT_EQ(UtilsTime::FormatTime2(c.seconds), c.formatTime2);
        EXPECT_EQ(UtilsTime::FormatTime3(c.seconds), c.formatTime3);
    }
}

TEST(UtilsTimeTest, ClockCountsFromEightOClockLocalEpoch) {
    test::TestEngine t;
    // Local calendar 1970-01-01 08:00:01.500 is 1500 ms after the epoch.
    t.clock().SetWallMilliseconds(8LL * 3600 * 1000 + 1500);
    EXPECT_EQ(UtilsTime::GetNowMillisecond(), 1500);
    EXPECT_EQ(UtilsTime::GetNowSecond(), 1);
    t.clock().SetWallMilliseconds(8LL * 3600 * 1000 - 1500);
    EXPECT_EQ(UtilsTime::GetNowMillisecond(), -1500);
    // -1500 / 1000 is cut towards zero and gives -1; rounding down would give -2.
    EXPECT_EQ(UtilsTime::GetNowSecond(), -1);
}

TEST(UtilsTimeTest, UidCarriesDeviceOnlyAfterPrivacyConsent) {
    test::TestEngine t;
    t.engine().App().deviceUniqueIdentifier = "DEV-42";
    std::string first = UtilsTime::GetUid();
    std::string second = UtilsTime::GetUid();
    // The groups are the millisecond time, a running counter and a number of one to five digits.
    std::regex shape("uid_deviceid_(\\d{13})_(\\d+)_(\\d{1,5})");
    std::smatch a, b;
    ASSERT_TRUE(std::regex_match(first, a, shape)) << first;
    ASSERT_TRUE(std::regex_match(second, b, shape)) << second;
    EXPECT_EQ(a[1], b[1]);  // same millisecond
    // Only the step of one is checked, not the value the counter starts from.
    EXPECT_EQ(std::stoi(b[2]), std::stoi(a[2]) + 1);
    EXPECT_EQ(first.find("DEV-42"), std::string::npos);

    // The stored text is compared with case: "True" does not count as consent, "true" does.
    // Without consent the id carries the fixed word "deviceid".
    t.engine().Prefs().SetString("data_agreed_privacy", "True");
    EXPECT_TRUE(UtilsTime::GetUid().starts_with("uid_deviceid_"));
    t.engine().Prefs().SetString("data_agreed_privacy", "true");
    EXPECT_TRUE(UtilsTime::GetUid().starts_with("uid_DEV-42_"));
}

TEST(UtilsTimeTest, DeviceUniqueIdHidesUnknown) {
    test::TestEngine t;
    // A fresh engine has no real identifier set, and that default comes out as empty text.
    EXPECT_EQ(UtilsTime::GetDeviceUniqueId(), "");
    t.engine().App().deviceUniqueIdentifier = "abc";
    EXPECT_EQ(UtilsTime::GetDeviceUniqueId(), "abc");
}

}  // namespace
}  // namespace brindle
