#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/settings/Settings.h"
#include "crypto/AES256.h"
#include "crypto/AESByte.h"

namespace brindle::test {

// Tables chosen so that most XOR results plus the addition entry pass 255 and
// the sums have period 15 and no shorter one.
inline constexpr std::array<std::uint8_t, 3> kOrNums = {0xF0, 0x0F, 0xA5};
inline constexpr std::array<std::uint8_t, 5> kAddNums = {0xFF, 0x01, 0x80, 0x7E, 0x31};
inline const std::string kKeyText = "testKeyText#42";

// The process's cipher and scrambler are installed with these; every test installs them first.
inline void InstallCryptoSettings() {
    JsonObject document;
    document["KeyText"] = kKeyText;
    document["orNums"] = JsonArray(kOrNums.begin(), kOrNums.end());
    document["addNums"] = JsonArray(kAddNums.begin(), kAddNums.end());
    AES256::Install(Settings(document));
    AESByte::Install(Settings(document));
}

}  // namespace brindle::test
