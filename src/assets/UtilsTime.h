#pragma once

#include <cstdint>
#include <string>

namespace brindle {

// The shell's clock, duration formats and unique ids. The clock counts from
// 1970-01-01 08:00 as a plain local calendar value, so it equals Unix time only
// eight hours east of UTC; servers and script code rely on that shift.
class UtilsTime {
public:
    static std::string FormatTime(int seconds);
    static std::string FormatTime2(int seconds);
    static std::string FormatTime3(int seconds);

    static std::int32_t GetNowSecond();
    static std::int64_t GetNowMillisecond();

    static std::string GetUid();
    static std::string GetDeviceUniqueId();

    // The epoch offset from the local calendar's 1970-01-01 00:00.
    static constexpr std::int64_t kEpochOffsetMilliseconds = 8LL * 3600 * 1000;

private:
    static std::int32_t index;
};

}  // namespace brindle
