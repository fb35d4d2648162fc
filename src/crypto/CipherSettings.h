#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace brindle {

// The settings the content ciphers are made from: the passphrase "KeyText" and
// the scrambler tables "orNums" and "addNums". The shell's settings check and
// brindle-pack both refuse what these rules reject, so content is never
// published with a passphrase or table the shell would not start with.
class CipherSettings {
public:
    // What is wrong with each value, or nullopt when it is fine. The
    // passphrase's value is never repeated, only its length.
    static std::optional<std::string> KeyText(const JsonValue& value);
    static std::optional<std::string> OrNums(const JsonValue& value);
    static std::optional<std::string> AddNums(const JsonValue& value);

    // One line per missing or bad cipher setting, worded as the settings check
    // words them: setting "KeyText": must be 14 characters, not 13.
    static std::vector<std::string> Problems(const Settings& settings);
};

}  // namespace brindle
