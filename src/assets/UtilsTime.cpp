/*
 * Supplies wall-clock time, duration texts and ids for the other classes here. Both clock readings
 * derive from GetNowMillisecond, so the epoch shift is applied in one place. GetUid combines that
 * time with a counter and a random number.
 */
#include "assets/UtilsTime.h"

#include <random>

#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {

std::int32_t UtilsTime::index = 1;

std::string UtilsTime::FormatTime(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    // Pads minutes below ten, and hours are not split off: 65 gives "01:05" and 3600 gives
    // "60:00".
    std::string text = seconds < 600 ? "0" : "";
    text += std::to_string(minutes) + ":";
    if (rest < 10) text += "0";
    return text + std::to_string(rest);
}

std::string UtilsTime::FormatTime2(int seconds) {
    int hours = seconds / 3600;
    int minutes = (seconds % 3600) / 60;
    std::string text;
    // Seconds and zero parts are dropped: 3660 gives "1小时1分钟", 7200 gives "2小时" and 59 gives an
    // empty string.
    if (seconds >= 3600) text += std::to_string(hours) + "小时";
    if (minutes > 0) text += std::to_string(minutes) + "分钟";
    return text;
}

std::string UtilsTime::FormatTime3(int seconds) {
    return seconds <= 3600 ? FormatTime(seconds) : FormatTime2(seconds);
}

std::int64_t UtilsTime::GetNowMillisecond() {
    return Engine::Current().GetClock().LocalWallMilliseconds() - kEpochOffsetMilliseconds;
}

std::int32_t UtilsTime::GetNowSecond() {
    std::int64_t millis = GetNowMillisecond();
    // Truncate toward zero, as a calendar difference divided by one second does.
    return static_cast<std::int32_t>(millis / 1000);
}

std::string UtilsTime::GetUid() {
    std::int64_t millis = GetNowMillisecond();
    Engine& engine = Engine::Current();
    // The real device identifier enters an id only once this preference is stored as "true".
    std::string device = engine.Prefs().GetString("data_agreed_privacy", "false") == "true"
                             ? engine.App().deviceUniqueIdentifier
                             : "deviceid";
    static std::mt19937 random{std::random_device{}()};
    int number = std::uniform_int_distribution<int>(1, 99999)(random);
    // The counter separates ids made within one millisecond; it restarts at 1 with the process,
    // where the random number helps.
    std::string uid = "uid_" + device + "_" + std::to_string(millis) + "_" + std::to_string(index) +
                      "_" + std::to_string(number);
    ++index;
    return uid;
}

std::string UtilsTime::GetDeviceUniqueId() {
    const std::string& id = Engine::Current().App().deviceUniqueIdentifier;
    return id == "n/a" ? "" : id;
}

}  // namespace brindle
