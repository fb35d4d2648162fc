/*
 * Turns the engine's operating-system text into one comparable iOS version number, and reads the
 * Android ID through the current activity. The version path looks for an iOS or iPad name, takes
 * the second word and weighs its first three dotted pieces. Failure comes back as a plain value, 0
 * or an empty string, after a log line.
 */
#include "native/UtilsCommon.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "native/NativeText.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/native/AndroidActivity.h"

namespace brindle {
namespace {

// A whole decimal piece, else 0 (as "beta" or "4a" are).
int Piece(std::string_view text) {
    int value = 0;
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "4a". A number too large for int sets the error and also gives 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, which non-ASCII bytes would be where char is
    // signed, hence the unsigned parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

int UtilsCommon::GetIOSVersion() { return GetIOSVersion(Engine::Current().App().operatingSystem); }

int UtilsCommon::GetIOSVersion(std::string_view operatingSystem) {
    Log::Info("operatingSystem:" + std::string(operatingSystem));
    std::string lower = Lower(operatingSystem);
    if (lower.find("ios") == std::string::npos && lower.find("ipad") == std::string::npos) {
        Log::Info("当前设备不是iOS设备");
        return 0;
    }
    std::vector<std::string> parts = NativeText::Split(operatingSystem, " ");
    if (parts.size() < 2) {
        Log::Info("无法获取iOS版本信息");
        return 0;
    }
    std::vector<std::string> pieces = NativeText::Split(parts[1], ".");
    const std::int64_t weights[] = {10000, 100, 1};
    std::int64_t sum = 0;
    // "iOS 16.4.1" gives 160000 + 400 + 1 = 160401, and "iOS 17" gives 170000. The 64-bit sum has
    // room for the largest int times 10000.
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) sum += Piece(pieces[i]) * weights[i];
    // An absurd major number wraps as a 32-bit sum would, instead of overflowing.
    const int version = static_cast<int>(static_cast<std::uint32_t>(sum));
    Log::Info("iOS版本：" + std::to_string(version));
    return version;
}

std::string UtilsCommon::GetAndroidID() {
    try {
        AndroidActivity* activity = Engine::Current().FindService<AndroidActivity>();
        // Thrown inside the try so that a missing activity ends like a failed read.
        if (!activity) throw AndroidError("java.lang.NullPointerException: no current activity");
        return activity->SecureSettingsString("android_id");
    } catch (const std::exception& error) {
        Log::Error(std::string("GetAndroidID Exception: ") + error.what());
        return "";
    }
}

}  // namespace brindle
