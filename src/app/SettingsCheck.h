#pragma once

#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace brindle {

// Validates a settings document before anything starts: every build-time
// setting, the scene's values and the shell's own. One line per bad field,
// naming the field and what is wrong; secret values never appear in a line.
class SettingsCheck {
public:
    static std::vector<std::string> Problems(const Settings& settings);

    // The optional scene value; a missing IsUseSelectAddress means true.
    static bool UseSelectAddress(const Settings& settings);
};

}  // namespace brindle
