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
    // One line per key that is no setting (a typing slip is otherwise silently
    // ignored), naming the closest known key when there is one.
    static std::vector<std::string> Warnings(const Settings& settings);

    // The optional scene value; a missing IsUseSelectAddress means true.
    static bool UseSelectAddress(const Settings& settings);
};

}  // namespace brindle
